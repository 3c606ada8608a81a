// Reading a document into the libxml2 engine's object: OpenFile, ParseMemory
// and CreateXMLFile.
#include "LoadingTrace.h"
#include "Libxml2Compat.h"
#include "Loading.h"
#include "OrnXml.h"
#include "Utf8Text.h"

// Frees any tree held before taking pDocument, so the object owns one tree at most; a null
// document, from a failed read, leaves it closed and without a name.
void COrnXml::HoldDocument(xmlDocPtr pDocument, LPCTSTR strName) {
  if (m_Document != nullptr) xmlFreeDoc(m_Document);
  m_Document = pDocument;
  m_bOpen = pDocument != nullptr;
  m_strDocumentName = pDocument != nullptr ? strName : nullptr;
}

// Closes before reading, so a failed read leaves nothing open even when a document was open
// before; the result is whether the new tree was taken.
BOOL COrnXml::ReadInPlace(const std::function<xmlDocPtr()> &read, LPCTSTR strName) {
  Close();
  HoldDocument(read(), strName);
  return m_bOpen;
}

BOOL COrnXml::OpenFile(LPCTSTR strFilename) {
  return TracedOpenFile(strFilename, [&] {
    if (m_bOpen) Close();
    // Read with the default options; the file name is handed to libxml2 in UTF-8.
    HoldDocument(ReadDocumentFile(Utf8Text(strFilename).Chars()), strFilename);
    return m_bOpen;
  });
}

BOOL COrnXml::OpenFile(LPCTSTR strFilename, LPCTSTR strEncoding, int iOptions) {
  return TracedOpenFileWithOptions(
      strFilename, strEncoding, iOptions,
      [&] {
        return ReadInPlace(
            [&] {
              // The encoding's UTF-8 form lives until the read returns, and is passed only when an
              // encoding was given, NULL otherwise.
              const Utf8Text encoding(strEncoding);
              return ReadDocumentFile(Utf8Text(strFilename).Chars(),
                                      strEncoding != nullptr ? encoding.Chars() : nullptr,
                                      iOptions);
            },
            strFilename);
      },
      m_strDocumentName);
}

BOOL COrnXml::ParseMemory(TCHAR *pBuffer, int iSize) {
  return TracedParseMemory(pBuffer, iSize, [&] {
    return ReadInPlace(
        [&] { return ReadDocumentBuffer(pBuffer, iSize, ProcessDefaultParseOptions()); }, u"");
  });
}

// The file is written only once the template parsed; an existing file is
// replaced by the save itself, never deleted beforehand.
BOOL COrnXml::CreateXMLFile(LPCTSTR strFilename, DWORD dwFileAttributes, LPCTSTR strRoot) {
  return CreateThroughInterface(*this, strFilename, dwFileAttributes, strRoot);
}
