// Reading a document into the libxml2 engine's object: OpenFile, ParseMemory
// and CreateXMLFile.
#include "DocumentTexts.h"
#include "Libxml2Compat.h"
#include "Loading.h"
#include "OrnXml.h"
#include "Trace.h"
#include "Utf8Text.h"

void COrnXml::HoldDocument(xmlDocPtr pDocument, LPCTSTR strName) {
  if (m_Document != nullptr) xmlFreeDoc(m_Document);
  m_Document = pDocument;
  m_bOpen = pDocument != nullptr;
  m_strDocumentName = pDocument != nullptr ? strName : nullptr;
}

BOOL COrnXml::ReadInPlace(const std::function<xmlDocPtr()> &read, LPCTSTR strName) {
  Close();
  HoldDocument(read(), strName);
  return m_bOpen;
}

BOOL COrnXml::OpenFile(LPCTSTR strFilename) {
  TraceScope trace(kOpenFile.strExit, kOpenFile.strEntry, strFilename);
  if (strFilename != nullptr) {
    if (m_bOpen) Close();
    HoldDocument(ReadDocumentFile(Utf8Text(strFilename).Chars()), strFilename);
  }
  if (strFilename == nullptr || !m_bOpen) {
    COrnLog::GetInstance()->AddError(kOpenFile.strFailure, strFilename);
    return FALSE;
  }
  COrnLog::GetInstance()->AddInfo(kOpenFileOk, strFilename);
  return TRUE;
}

BOOL COrnXml::OpenFile(LPCTSTR strFilename, LPCTSTR strEncoding, int iOptions) {
  TraceScope trace(kOpenFileWithOptions.strExit, kOpenFileWithOptions.strEntry, strFilename,
                   strEncoding, iOptions);
  const bool bOpened = strFilename != nullptr &&
                       ReadInPlace(
                           [&] {
                             const Utf8Text encoding(strEncoding);
                             return ReadDocumentFile(Utf8Text(strFilename).Chars(),
                                                     strEncoding != nullptr ? encoding.Chars()
                                                                            : nullptr,
                                                     iOptions);
                           },
                           strFilename);
  if (!bOpened) {
    COrnLog::GetInstance()->AddError(kOpenFileWithOptions.strFailure);
    return FALSE;
  }
  COrnLog::GetInstance()->AddInfo(kOpenFileWithOptionsOk,
                                  static_cast<LPCTSTR>(m_strDocumentName));
  return TRUE;
}

BOOL COrnXml::ParseMemory(TCHAR *pBuffer, int iSize) {
  COrnString strShown;  // the characters that are read, for the entry line only
  if (pBuffer != nullptr && COrnLog::GetInstance()->IsListening())
    strShown.Assign(pBuffer, CountedLength(pBuffer, iSize));
  TraceScope trace(kParseMemory.strExit, kParseMemory.strEntry,
                   pBuffer != nullptr ? static_cast<LPCTSTR>(strShown) : nullptr, iSize);
  const bool bParsed =
      pBuffer != nullptr &&
      ReadInPlace(
          [&] { return ReadDocumentBuffer(pBuffer, iSize, ProcessDefaultParseOptions()); },
          u"");
  if (!bParsed) {
    COrnLog::GetInstance()->AddError(kParseMemory.strFailure);
    return FALSE;
  }
  return TRUE;
}

// The file is written only once the template parsed; an existing file is
// replaced by the save itself, never deleted beforehand.
BOOL COrnXml::CreateXMLFile(LPCTSTR strFilename, DWORD dwFileAttributes, LPCTSTR strRoot) {
  return CreateThroughInterface(*this, strFilename, dwFileAttributes, strRoot);
}
