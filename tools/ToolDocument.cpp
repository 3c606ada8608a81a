#include "ToolDocument.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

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

// A dry run goes through a scratch file, so that what is printed is exactly
// what the library would have written.
void ToolDocument::Write(const OutputOptions &options) {
  if (options.bDryRun) {
    char scratch[] = "/tmp/ornxml-dry-run-XXXXXX";
    const int fd = mkstemp(scratch);
    if (fd < 0) throw CommandFailure{EXIT_CANNOT_RUN, "cannot make a scratch file"};
    close(fd);
    const bool bSaved = m_pXml->SaveAs(Wide(scratch));
    if (bSaved) std::cout << std::ifstream(scratch, std::ios::binary).rdbuf() << std::flush;
    unlink(scratch);
    if (!bSaved) throw CommandFailure{EXIT_CANNOT_RUN, "cannot write the changed document"};
    return;
  }
  if (!options.strOutput.empty()) {
    if (!m_pXml->SaveAs(Wide(options.strOutput)))
      throw CommandFailure{EXIT_CANNOT_RUN, options.strOutput + ": cannot write the file"};
    return;
  }
  if (!m_pXml->Save()) throw CommandFailure{EXIT_CANNOT_RUN, m_strFile + ": cannot write the file"};
}
