// Reading a document into the pugixml object: OpenFile, ParseMemory and
// CreateXMLFile, with the libxml2 engine's texts.
#include <cstdio>

#include "DocumentTexts.h"
#include "Libxml2Compat.h"
#include "LibxmlHandover.h"
#include "Loading.h"
#include "PugiXml.h"
#include "Trace.h"

namespace {

// Whitespace-only text is kept, as libxml2 keeps it, and so are comments,
// processing instructions and the document type declaration, which a save
// writes again.
constexpr unsigned int kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata |
                                       pugi::parse_comments | pugi::parse_pi |
                                       pugi::parse_doctype;

// The file's bytes, read in blocks; false when it cannot be read.
bool ReadBytes(const char *pFileName, std::string &bytes) {
  std::FILE *pFile = std::fopen(pFileName, "rb");
  if (pFile == nullptr) return false;
  bytes.clear();
  char block[65536];
  size_t cbRead = 0;
  while ((cbRead = std::fread(block, 1, sizeof block, pFile)) > 0) bytes.append(block, cbRead);
  const bool bRead = std::ferror(pFile) == 0;
  std::fclose(pFile);
  return bRead;
}

// pugixml reads text and further elements beside the root, which XML
// forbids and libxml2 refuses.
bool HasOneRootElement(const pugi::xml_document &document) {
  int cElements = 0;
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_element) ++cElements;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return false;
  }
  return cElements == 1;
}

}  // namespace

BOOL COrnPugiXml::Hold(const char *pText, size_t cbText, const std::string &strEncoding,
                       int iStandalone, LPCTSTR strName) {
  m_Document.reset();
  const pugi::xml_parse_result result =
      m_Document.load_buffer(pText, cbText, kParseOptions, pugi::encoding_utf8);
  m_bOpen = result && HasOneRootElement(m_Document) ? TRUE : FALSE;
  if (!m_bOpen) {
    m_Document.reset();
    return FALSE;
  }
  m_strDocumentName = strName;
  m_strEncoding = strEncoding;
  m_iStandalone = iStandalone;
  return TRUE;
}

BOOL COrnPugiXml::HoldLibxml2Document(xmlDocPtr pDocument, LPCTSTR strName) {
  const XmlDocHolder held(pDocument);
  if (!held) return FALSE;
  const std::string text = ExpandedUtf8Text(held.get());
  if (!Hold(text.data(), text.size(), EncodingOf(held.get()), held->standalone, strName))
    return FALSE;
  m_Entities = InternalEntitiesOf(held.get());
  return TRUE;
}

BOOL COrnPugiXml::ReadFile(LPCTSTR strFilename) {
  const Utf8Text fileName(strFilename);
  std::string bytes;
  if (ReadBytes(fileName.Chars(), bytes) && PugixmlReadsAlone(bytes)) {
    const std::string prolog = bytes.substr(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0, 200);
    return Hold(bytes.data(), bytes.size(), DeclaredEncoding(prolog), DeclaredStandalone(prolog),
                strFilename);
  }
  return HoldLibxml2Document(ReadDocumentFile(fileName.Chars()), strFilename);
}

BOOL COrnPugiXml::ReadText(const Utf8Text &text, TCHAR *pBuffer, int iSize) {
  if (text.Length() == 0) return FALSE;
  if (!PugixmlReadsAlone(text.Text()))
    return HoldLibxml2Document(ReadDocumentBuffer(pBuffer, iSize, ProcessDefaultParseOptions()),
                               u"");
  // The text is UTF-8 whatever its declaration names; the declared encoding
  // is kept for saving and must be one libxml2 can write.
  const std::string declared = DeclaredEncoding(text.Text());
  if (!declared.empty() && !IsKnownEncoding(declared.c_str())) return FALSE;
  return Hold(text.Chars(), static_cast<size_t>(text.Length()), declared,
              DeclaredStandalone(text.Text()), u"");
}

BOOL COrnPugiXml::OpenFile(LPCTSTR strFilename) {
  TraceScope trace(kOpenFile.strExit, kOpenFile.strEntry, strFilename);
  if (strFilename != nullptr) {
    if (m_bOpen) Close();
    ReadFile(strFilename);
  }
  if (strFilename == nullptr || !m_bOpen) {
    COrnLog::GetInstance()->AddError(kOpenFile.strFailure, strFilename);
    return FALSE;
  }
  COrnLog::GetInstance()->AddInfo(kOpenFileOk, strFilename);
  return TRUE;
}

BOOL COrnPugiXml::OpenFile(LPCTSTR strFilename, LPCTSTR strEncoding, int iOptions) {
  TraceScope trace(kOpenFileWithOptions.strExit, kOpenFileWithOptions.strEntry, strFilename,
                   strEncoding, iOptions);
  BOOL bOpened = FALSE;
  if (strFilename != nullptr) {
    Close();
    const Utf8Text encoding(strEncoding);
    bOpened = HoldLibxml2Document(
        ReadDocumentFile(Utf8Text(strFilename).Chars(),
                         strEncoding != nullptr ? encoding.Chars() : nullptr, iOptions),
        strFilename);
  }
  if (!bOpened) {
    COrnLog::GetInstance()->AddError(kOpenFileWithOptions.strFailure);
    return FALSE;
  }
  COrnLog::GetInstance()->AddInfo(kOpenFileWithOptionsOk, static_cast<LPCTSTR>(m_strDocumentName));
  return TRUE;
}

BOOL COrnPugiXml::ParseMemory(TCHAR *pBuffer, int iSize) {
  COrnString strShown;  // the characters that are read, for the entry line only
  if (pBuffer != nullptr && COrnLog::GetInstance()->IsListening())
    strShown.Assign(pBuffer, CountedLength(pBuffer, iSize));
  TraceScope trace(kParseMemory.strExit, kParseMemory.strEntry,
                   pBuffer != nullptr ? static_cast<LPCTSTR>(strShown) : nullptr, iSize);
  BOOL bParsed = FALSE;
  if (pBuffer != nullptr) {
    Close();
    bParsed = ReadText(Utf8Text::FromDocumentBuffer(pBuffer, iSize), pBuffer, iSize);
  }
  if (!bParsed) {
    COrnLog::GetInstance()->AddError(kParseMemory.strFailure);
    return FALSE;
  }
  return TRUE;
}

BOOL COrnPugiXml::CreateXMLFile(LPCTSTR strFilename, DWORD dwFileAttributes, LPCTSTR strRoot) {
  return CreateThroughInterface(*this, strFilename, dwFileAttributes, strRoot);
}
