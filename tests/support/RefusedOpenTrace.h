// The whole trace of OpenFile refusing a document, in its two forms, for the
// tests that feed it documents it must refuse.
#pragma once

#include <string>
#include <vector>

#include "LogCapture.h"

// OpenFile(path) refusing the file.
inline std::vector<LogEntry> RefusedOpenFileTrace(const std::u16string &path) {
  return {Enter(u"COrnXml::OpenFile(LPCTSTR strFilename = " + path + u")"),
          Error(u"COrnXml::OpenFile(LPCTSTR strFilename = " + path + u") FAILED"),
          Exit(u"COrnXml::OpenFile(LPCTSTR strFilename)")};
}

// OpenFile(path, NULL, 0) refusing the file.
inline std::vector<LogEntry> RefusedOpenFileWithOptionsTrace(const std::u16string &path) {
  return {Enter(u"BOOL COrnXml::OpenFile(LPCTSTR strFilename = " + path +
                u", LPCTSTR strEncoding = (null), int iOptions = 0)"),
          Enter(u"COrnXml::Close(void)"), Exit(u"COrnXml::Close(void)"),
          Error(u"COrnXml::OpenFile FAILED m_Document = NULL Invalid XML Document ?"),
          Exit(u"BOOL COrnXml::OpenFile(...)")};
}
