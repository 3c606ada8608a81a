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

ToolDocument::ToolDocument() : m_pXml(GetOrnXmlInterface()) {}

ToolDocument::~ToolDocument() { m_pXml->Release(); }

void ToolDocument::Open(const std::string &strFile) {
  struct stat info;
  if (stat(strFile.c_str(), &info) != 0)
    throw CommandFailure{EXIT_CANNOT_RUN, strFile + ": " + strerror(errno)};
  if (S_ISDIR(info.st_mode)) throw CommandFailure{EXIT_CANNOT_RUN, strFile + ": is a directory"};
  if (access(strFile.c_str(), R_OK) != 0)
    throw CommandFailure{EXIT_CANNOT_RUN, strFile + ": " + strerror(errno)};
  if (!m_pXml->OpenFile(Wide(strFile)))
    throw CommandFailure{EXIT_CANNOT_RUN, strFile + ": not a well-formed XML document"};
  m_strFile = strFile;
}

std::string WithLibraryReason(const std::string &strMessage) {
  return LibraryReason().empty() ? strMessage : strMessage + " (" + LibraryReason() + ")";
}

// A dry run goes through a scratch file, so that what is printed is exactly
// what the library would have written.
std::string ToolDocument::SavedText() {
  const HeldSignals held;  // an interrupted run leaves no scratch file
  char scratch[] = "/tmp/ornxml-dry-run-XXXXXX";
  const int fd = mkstemp(scratch);
  if (fd < 0) throw CommandFailure{EXIT_CANNOT_RUN, "cannot make a scratch file"};
  close(fd);
  ClearLibraryReason();
  const bool bSaved = m_pXml->SaveAs(Wide(scratch));
  std::ostringstream text;
  if (bSaved) text << std::ifstream(scratch, std::ios::binary).rdbuf();
  unlink(scratch);
  if (!bSaved)
    throw CommandFailure{EXIT_CANNOT_RUN, WithLibraryReason("cannot write the changed document")};
  return text.str();
}

void ToolDocument::Write(const OutputOptions &options) {
  if (options.bDryRun) {
    std::cout << SavedText() << std::flush;
    return;
  }
  const std::string &strTarget = options.strOutput.empty() ? m_strFile : options.strOutput;
  const HeldSignals held;  // an interrupted save would leave its temporary file
  ClearLibraryReason();
  const bool bSaved = options.strOutput.empty() ? m_pXml->Save() : m_pXml->SaveAs(Wide(strTarget));
  if (!bSaved)
    throw CommandFailure{EXIT_CANNOT_RUN, WithLibraryReason(strTarget + ": cannot write the file")};
}

}  // namespace ornxml::tool
