// The pugixml document object: construction, Close, Release, its libxml2
// form, and the module's entry that the selector calls for type 0.

#include "DocumentTexts.h"
#include "Libxml2Setup.h"
#include "OrnCoreXml.h"
#include "PugiXml.h"
#include "Trace.h"
#include "TreeText.h"

COrnPugiXml::COrnPugiXml() : m_bOpen(FALSE), m_bSaxParsing(FALSE) { PrepareLibxml2(); }

COrnPugiXml::~COrnPugiXml() { COrnPugiXml::Close(); }

void COrnPugiXml::Close() {
  TraceScope trace(kCloseTrace, kCloseTrace);
  if (m_bSaxParsing || !m_bOpen) return;
  COrnLog::GetInstance()->AddInfo(kCloseInfo, static_cast<LPCTSTR>(m_strDocumentName));
  m_Document.reset();
  m_strDocumentName.Empty();
  m_strEncoding.clear();
  m_iStandalone = -1;
  m_Entities.clear();
  m_bOpen = FALSE;
}

void COrnPugiXml::Release() {
  COrnLog::GetInstance()->AddInfo(kReleaseInfo);
  delete this;
}

bool COrnPugiXml::HasDocumentType() const {
  for (pugi::xml_node node = m_Document.first_child(); node; node = node.next_sibling())
    if (node.type() == pugi::node_doctype) return true;
  return false;
}

// libxml2 reads the tree's UTF-8 text without a declaration; the document's
// own encoding is set afterwards, so that a save writes it. The size limits
// do not apply: pugixml has none, and what it holds must save.
XmlDocHolder COrnPugiXml::AsLibxml2Document() const {
  if (!m_bOpen) return XmlDocHolder();
  TextBlock text;
  AppendTreeText(m_Document, nullptr, text);
  XmlDocHolder pDocument(xmlReadMemory(text.Data(), static_cast<int>(text.Size()),
                                       nullptr, "UTF-8",
                                       XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_COMPACT |
                                           XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!pDocument) return pDocument;
  if (pDocument->encoding != nullptr) xmlFree(const_cast<xmlChar *>(pDocument->encoding));
  pDocument->standalone = m_iStandalone;
  pDocument->encoding =
      m_strEncoding.empty()
          ? nullptr
          : xmlStrdup(reinterpret_cast<const xmlChar *>(m_strEncoding.c_str()));
  return pDocument;
}

// The module's interface entry: a new pugixml document object, whatever type
// the selector passes on. The caller owns it and ends it with Release().
extern "C" ORN_API IOrnXml *GetMsXmlInterface(XML_TYPE_LIBRARY) {
  COrnLog::GetInstance()->AddInfo(kFactoryInfo);
  return new COrnPugiXml();
}
