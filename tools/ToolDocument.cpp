#include "ToolDocument.h"

#include <libxml/parser.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "HeldSignals.h"
#include "ToolLog.h"

namespace ornxml::tool {

COrnString Wide(const std::string &strText) { return COrnString::FromUtf8(strText.c_str()); }

std::string Utf8(LPCTSTR strText) { return COrnString(strText).ToUtf8(); }

// libxml2's message for a document it refused, on one line, naming the file
// where libxml2 names none (its line is then one of an entity's text, not of
// the file), with the tool's own advice where libxml2 gives that of its
// interface.
std::string ReadFailure(const ornxml::Diagnostic &diagnostic, const std::string &strName) {
  ornxml::Diagnostic named = diagnostic;
  if (named.file.empty()) named = {strName, 0, 0, diagnostic.message};
  named.message = named.message.substr(0, named.message.find('\n'));
  const size_t advice = named.message.find(" use XML_PARSE_HUGE option");
  if (advice != std::string::npos) named.message.erase(advice);
  if (advice != std::string::npos || named.message.find("amplification") != std::string::npos)
    named.message += " (--huge lifts the bound)";
  return named.to_string();
}

void ToolDocument::Open(const std::string &strFile, bool bHuge) {
  ornxml::ReadOptions options;
  options.huge = bHuge;
  Read(strFile, bHuge ? &options : nullptr);
}

void ToolDocument::Open(const std::string &strFile, const ornxml::ReadOptions &options) {
  Read(strFile, &options);
}

void ToolDocument::Read(const std::string &strFile, const ornxml::ReadOptions *pOptions) {
  m_Input.emplace(strFile);
  try {
    m_Document = pOptions != nullptr ? ornxml::Document::open(m_Input->Path(), *pOptions)
                                     : ornxml::Document::open(m_Input->Path());
  } catch (const ornxml::ParseError &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, AsNamed(ReadFailure(error.diagnostics().front(), m_Input->Path()))};
  } catch (const ornxml::Error &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, AsNamed(error.what())};
  }
}

void ToolDocument::LeaveToExit() {
  if (TracePrinted()) return;
  // Reachable to the end, so no leak checker counts it.
  static auto *pLeft = new std::vector<ornxml::Document>;
  pLeft->push_back(std::move(m_Document));
}

std::string WithLibraryReason(const std::string &strMessage) {
  return LibraryReason().empty() ? strMessage : strMessage + " (" + LibraryReason() + ")";
}

// A stream target gets what a save writes, through a scratch file, so that
// it receives exactly the bytes the library would have written.
std::string ToolDocument::SavedText() {
  const HeldSignals held;  // an interrupted run leaves no scratch file
  const ScratchFile scratch;
  SaveAs(scratch.Path(), "cannot write the changed document");
  std::ostringstream text;
  text << std::ifstream(scratch.Path(), std::ios::binary).rdbuf();
  return text.str();
}

namespace {

// The mode of the regular file at path, which a save replaces; std::nullopt
// when there is none.
std::optional<mode_t> RegularFileMode(const std::string &path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return info.st_mode & 07777;
}

}  // namespace

void ToolDocument::SaveAs(const std::string &strTarget, const std::string &strFailure) const {
  ClearLibraryReason();
  try {
    m_Document.save_as(strTarget);
  } catch (const ornxml::IoError &error) {
    const std::string &reason = LibraryReason().empty() ? error.reason() : LibraryReason();
    throw CommandFailure{EXIT_CANNOT_RUN, strFailure + " (" + reason + ")"};
  }
}

std::string ToolDocument::Target(const OutputOptions &options) const {
  if (options.bDryRun || (options.strOutput.empty() && m_Input->IsStandardInput())) return "-";
  if (!options.strOutput.empty()) return options.strOutput;
  if (!m_Input->IsRegularFile())
    throw CommandFailure{EXIT_CANNOT_RUN, Name() + ": not a regular file, so not changed in place "
                                                   "(--output names where the change goes)"};
  return Name();
}

void ToolDocument::Write(const OutputOptions &options) {
  const std::string strTarget = Target(options);
  if (IsStreamTarget(strTarget)) {
    WriteToStream(strTarget, SavedText());
    return;
  }
  // An interrupted save would leave its temporary file, or the file with the
  // mode the save gave it.
  const HeldSignals held;
  const std::optional<mode_t> previousMode = RegularFileMode(strTarget);
  SaveAs(strTarget, strTarget + ": cannot write the file");
  // The save lets the owner write; the tool never widens a mode.
  if (previousMode && RegularFileMode(strTarget) != previousMode) chmod(strTarget.c_str(), *previousMode);
}

}  // namespace ornxml::tool
