// The trace around each way of reading a document, the same for every
// engine: the entry and exit lines, the error line when nothing was read and
// the line that names what was. The engine's own reading goes in between.
#pragma once

#include "DocumentTexts.h"
#include "Loading.h"
#include "OrnLog.h"
#include "OrnString.h"
#include "Trace.h"
#include "Utf8Text.h"

// OpenFile of strFilename: read() reads the file into the object (NULL: not
// called) and answers TRUE when it did.
template <typename Read>
BOOL TracedOpenFile(LPCTSTR strFilename, Read read) {
  TraceScope trace(kOpenFile.strExit, kOpenFile.strEntry, strFilename);
  if (strFilename == nullptr || !read()) {
    COrnLog::GetInstance()->AddError(kOpenFile.strFailure, strFilename);
    return FALSE;
  }
  COrnLog::GetInstance()->AddInfo(kOpenFileOk, strFilename);
  return TRUE;
}

// OpenFile of strFilename with the caller's encoding and options, as
// TracedOpenFile; strDocumentName is the object's name of what it read.
template <typename Read>
BOOL TracedOpenFileWithOptions(LPCTSTR strFilename, LPCTSTR strEncoding, int iOptions, Read read,
                               const COrnString &strDocumentName) {
  TraceScope trace(kOpenFileWithOptions.strExit, kOpenFileWithOptions.strEntry, strFilename,
                   strEncoding, iOptions);
  if (strFilename == nullptr || !read()) {
    COrnLog::GetInstance()->AddError(kOpenFileWithOptions.strFailure);
    return FALSE;
  }
  COrnLog::GetInstance()->AddInfo(kOpenFileWithOptionsOk, static_cast<LPCTSTR>(strDocumentName));
  return TRUE;
}

// ParseMemory of the iSize characters at pBuffer, as TracedOpenFile; the
// entry line shows the characters read only while the log listens.
template <typename Read>
BOOL TracedParseMemory(TCHAR *pBuffer, int iSize, Read read) {
  COrnString strShown;
  if (pBuffer != nullptr && COrnLog::GetInstance()->IsListening())
    strShown.Assign(pBuffer, CountedLength(pBuffer, iSize));
  TraceScope trace(kParseMemory.strExit, kParseMemory.strEntry,
                   pBuffer != nullptr ? static_cast<LPCTSTR>(strShown) : nullptr, iSize);
  if (pBuffer == nullptr || !read()) {
    COrnLog::GetInstance()->AddError(kParseMemory.strFailure);
    return FALSE;
  }
  return TRUE;
}
