#include "ToolDocument.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "HeldSignals.h"
#include "ToolLog.h"

namespace ornxml::tool {

COrnString Wide(const std::string &strText) { return COrnString::FromUtf8(strText.c_str()); }

std::string Utf8(LPCTSTR strText) { return COrnString(strText).ToUtf8(); }

void ToolDocument::Open(const std::string &strFile) {
  m_Input.emplace(strFile);
  try {
    m_Document = ornxml::Document::open(m_Input->Path());
  } catch (const ornxml::ParseError &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, AsNamed(error.diagnostics().front().to_string())};
  } catch (const ornxml::Error &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, AsNamed(error.what())};
  }
}

std::string WithLibraryReason(const std::string &strMessage) {
  return LibraryReason().empty() ? strMessage : strMessage + " (" + LibraryReason() + ")";
}

// A stream target gets what a save writes, through a scratch file, so that
// it receives exactly the bytes the library would have written.
std::string ToolDocument::SavedText() {
  const HeldSignals held;  // an interrupted run leaves no scratch file
  const ScratchFile scratch;
  ClearLibraryReason();
  if (!Xml().SaveAs(Wide(scratch.Path())))
    throw CommandFailure{EXIT_CANNOT_RUN, WithLibraryReason("cannot write the changed document")};
  std::ostringstream text;
  text << std::ifstream(scratch.Path(), std::ios::binary).rdbuf();
  return text.str();
}

void ToolDocument::Write(const OutputOptions &options) {
  const std::string &strTarget =
      options.bDryRun || (options.strOutput.empty() && m_Input->IsStandardInput()) ? "-"
      : options.strOutput.empty()                                                  ? m_Input->Path()
                                                                                   : options.strOutput;
  if (IsStreamTarget(strTarget)) {
    WriteToStream(strTarget, SavedText());
    return;
  }
  const HeldSignals held;  // an interrupted save would leave its temporary file
  ClearLibraryReason();
  const bool bSaved = options.strOutput.empty() ? Xml().Save() : Xml().SaveAs(Wide(strTarget));
  if (!bSaved)
    throw CommandFailure{EXIT_CANNOT_RUN, WithLibraryReason(strTarget + ": cannot write the file")};
}

}  // namespace ornxml::tool
