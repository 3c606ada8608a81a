// Reading documents with libxml2 for the engines, and the creation of a new
// file that every engine shares.
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include <libxml/parserInternals.h>

#include "EntityExpansion.h"
#include "Libxml2Compat.h"
#include "Loading.h"
#include "OrnFileSystem.h"
#include "OrnXml.h"
#include "DocumentTexts.h"
#include "Trace.h"
#include "Utf8Text.h"
#include "XmlHolders.h"

namespace {

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A parse that ran out of memory or into one of libxml2's size limits may
// have left a well-formed but truncated tree (libxml2 2.12 cuts a text node
// over 10 MB and goes on): the document is refused, never kept in part.
xmlDocPtr CompleteDocument(xmlParserCtxtPtr pParserCtxt, xmlDocPtr pDocument) {
  XmlDocHolder pHeld(pDocument);
  if (!pHeld || !pParserCtxt->wellFormed || pParserCtxt->errNo == XML_ERR_NO_MEMORY) return nullptr;
  return pHeld.release();
}

// The tree xmlParseFile builds, from a context made the same way (so every
// process-wide default it honours applies), except that element and
// attribute names come from the parser's dictionary and texts shorter than
// two pointers are kept inside their nodes instead of a block of their own:
// less memory and time for the same document. libxml2's tree calls know both
// forms, so the document may be changed and freed as any other.
xmlDocPtr ParseFileAsParseFileDoes(const char *pFileName) {
  XmlParserCtxtHolder pParserCtxt(xmlCreateFileParserCtxt(pFileName));
  if (!pParserCtxt) return nullptr;
  if (pParserCtxt->directory == nullptr) pParserCtxt->directory = xmlParserGetDirectory(pFileName);
  xmlCtxtUseOptions(pParserCtxt.get(), ProcessDefaultParseOptions() | XML_PARSE_COMPACT);
  ApplyOwnExpansionBound(pParserCtxt.get());
  xmlParseDocument(pParserCtxt.get());
  XmlDocHolder pDocument(CompleteDocument(pParserCtxt.get(), std::exchange(pParserCtxt->myDoc, nullptr)));
  // A compressed file is saved compressed, as xmlParseFile has it.
  if (pDocument && pDocument->compression > 0) pDocument->compression = 9;
  return pDocument.release();
}

// libxml2's xmlReadMemory or xmlReadFile (read in the context it is given),
// in a context of its own under the library's bound on entity expansion.
template <typename Read>
xmlDocPtr ReadInOwnContext(Read read) {
  XmlParserCtxtHolder pParserCtxt(xmlNewParserCtxt());
  if (!pParserCtxt) return nullptr;
  ApplyOwnExpansionBound(pParserCtxt.get());
  return CompleteDocument(pParserCtxt.get(), read(pParserCtxt.get()));
}

// Parses UTF-8 bytes whatever encoding their declaration names, and keeps the
// declared encoding (or none) as the document's encoding for saving, so that
// encoding must be one libxml2 can write. The bytes are parsed as they are:
// naming UTF-8 instead would make libxml2 pass them through a UTF-8 to UTF-8
// converter first.
xmlDocPtr ParseUtf8Document(const Utf8Text &text, int iOptions) {
  const std::string declared = DeclaredEncoding(text.Text());
  if (!declared.empty() && !IsKnownEncoding(declared.c_str())) return nullptr;
  xmlDocPtr pDocument = ReadInOwnContext([&](xmlParserCtxtPtr pParserCtxt) {
    return xmlCtxtReadMemory(pParserCtxt, text.Chars(), text.Length(), nullptr, nullptr,
                             XML_PARSE_IGNORE_ENC | XML_PARSE_COMPACT | iOptions);
  });
  if (pDocument == nullptr) return nullptr;
  if (pDocument->encoding != nullptr) xmlFree(const_cast<xmlChar *>(pDocument->encoding));
  pDocument->encoding =
      declared.empty() ? nullptr : xmlStrdup(reinterpret_cast<const xmlChar *>(declared.c_str()));
  return pDocument;
}

// Reads the file in the named encoding (NULL: detected). An encoding libxml2
// does not know gives no document rather than a silently different decoding.
xmlDocPtr ReadFileInEncoding(const char *pFileName, const char *pEncoding, int iOptions) {
  if (pEncoding != nullptr && !IsKnownEncoding(pEncoding)) return nullptr;
  return ReadInOwnContext([&](xmlParserCtxtPtr pParserCtxt) {
    return xmlCtxtReadFile(pParserCtxt, pFileName, pEncoding, iOptions);
  });
}

// A document whose entity references read as far more text than it holds is
// refused, as libxml2 refuses it when asked to substitute entities; the
// caller's XML_PARSE_HUGE lifts the bound, as it lifts libxml2's.
xmlDocPtr WithinExpansionBound(xmlDocPtr pDocument, int iOptions = 0) {
  if (pDocument == nullptr || (iOptions & XML_PARSE_HUGE) != 0 || ExpansionWithinBound(pDocument))
    return pDocument;
  xmlFreeDoc(pDocument);
  // Said as libxml2 says it where it checks the bound itself, so that the
  // caller learns why no document came.
  xmlGenericError(xmlGenericErrorContext, "Maximum entity amplification factor exceeded\n");
  return nullptr;
}

}  // namespace

// The value of the pseudo-attribute strName of the text's XML declaration,
// or "" when it has none.
std::string DeclarationValue(const std::string &text, const char *strName) {
  if (text.compare(0, 5, "<?xml") != 0) return std::string();
  const size_t end = text.find("?>");
  if (end == std::string::npos) return std::string();
  size_t at = std::string_view(text.data(), end).find(strName, 5);  // within the declaration
  if (at == std::string::npos) return std::string();
  at += std::strlen(strName);
  while (at < end && IsXmlBlank(text[at])) ++at;
  if (at >= end || text[at] != '=') return std::string();
  ++at;
  while (at < end && IsXmlBlank(text[at])) ++at;
  if (at >= end || (text[at] != '"' && text[at] != '\'')) return std::string();
  const size_t close = text.find(text[at], at + 1);
  if (close == std::string::npos || close > end) return std::string();
  return text.substr(at + 1, close - at - 1);
}

std::string DeclaredEncoding(const std::string &text) { return DeclarationValue(text, "encoding"); }

int DeclaredStandalone(const std::string &text) {
  const std::string value = DeclarationValue(text, "standalone");
  return value == "yes" ? 1 : value == "no" ? 0 : -1;
}

bool IsKnownEncoding(const char *pName) {
  xmlCharEncodingHandlerPtr pHandler = xmlFindCharEncodingHandler(pName);
  if (pHandler == nullptr) return false;
  xmlCharEncCloseFunc(pHandler);
  return true;
}

xmlDocPtr ReadDocumentFile(const char *pFileName) {
  return WithinExpansionBound(ParseFileAsParseFileDoes(pFileName));
}

xmlDocPtr ReadDocumentFile(const char *pFileName, const char *pEncoding, int iOptions) {
  return WithinExpansionBound(ReadFileInEncoding(pFileName, pEncoding, iOptions), iOptions);
}

xmlDocPtr ReadDocumentBuffer(const TCHAR *pBuffer, int iSize, int iOptions) {
  const Utf8Text text = Utf8Text::FromDocumentBuffer(pBuffer, iSize);
  return text.Length() > 0 ? WithinExpansionBound(ParseUtf8Document(text, iOptions), iOptions)
                           : nullptr;
}

BOOL CreateThroughInterface(iCOrnXml &xml, LPCTSTR strFilename, DWORD dwFileAttributes,
                            LPCTSTR strRoot) {
  TraceScope trace(kCreateXMLFile.strExit, kCreateXMLFile.strEntry, strFilename, dwFileAttributes,
                   strRoot);
  BOOL bResult = FALSE;
  if (strFilename != nullptr && strRoot != nullptr) {
    COrnString strDocument;
    strDocument.Format(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<%s>\n</%s>", strRoot,
                       strRoot);
    std::u16string buffer(static_cast<LPCTSTR>(strDocument), strDocument.GetLength() + 1);
    if (xml.ParseMemory(buffer.data(), static_cast<int>(strDocument.GetLength()))) {
      bResult = xml.SaveAs(strFilename);
      if (bResult) SetFileAttributesW(strFilename, dwFileAttributes);
      xml.Close();
    }
  }
  if (!bResult) COrnLog::GetInstance()->AddError(kCreateXMLFile.strFailure);
  return bResult;
}
