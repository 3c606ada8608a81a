// The document object: construction, copying, Close, Release and the factory.
#include "Libxml2Setup.h"
#include "OrnTextConversion.h"
#include "OrnXml.h"
#include "DocumentTexts.h"
#include "Trace.h"
#include "Utf8Text.h"

iCOrnXml::~iCOrnXml() = default;

COrnXml::COrnXml() : m_bOpen(FALSE), m_bSaxParsing(FALSE), m_Document(nullptr) {
  PrepareLibxml2();
}

// A copy owns a deep copy of the source's tree, so no tree is ever freed twice,
// and starts idle: a streaming parse of the source stays the source's.
COrnXml::COrnXml(COrnXml &source)
    : iCOrnXml(source),
      m_bOpen(source.m_bOpen),
      m_bSaxParsing(FALSE),
      m_strDocumentName(source.m_strDocumentName),
      m_Document(source.m_Document != nullptr ? xmlCopyDoc(source.m_Document, 1) : nullptr),
      m_SaxParser(source.m_SaxParser) {
  if (m_Document == nullptr) {
    m_bOpen = FALSE;
    m_strDocumentName.Empty();
  }
}

// The target's streaming state stays its own, as a parse of it may be running.
COrnXml &COrnXml::operator=(COrnXml &source) {
  if (this == &source) return *this;
  xmlDocPtr copy = source.m_Document != nullptr ? xmlCopyDoc(source.m_Document, 1) : nullptr;
  if (m_Document != nullptr) xmlFreeDoc(m_Document);
  m_Document = copy;
  m_bOpen = copy != nullptr ? source.m_bOpen : FALSE;
  m_strDocumentName = copy != nullptr ? source.m_strDocumentName : COrnString();
  return *this;
}

COrnXml::~COrnXml() { COrnXml::Close(); }

// The document is freed without xmlCleanupParser: that call is meant for the
// end of a process and would disturb other users of libxml2 in it.
void COrnXml::Close() {
  TraceScope trace(kCloseTrace, kCloseTrace);
  if (m_bSaxParsing || !m_bOpen) return;
  COrnLog::GetInstance()->AddInfo(kCloseInfo,
                                  static_cast<LPCTSTR>(m_strDocumentName));
  xmlFreeDoc(m_Document);
  m_Document = nullptr;
  m_strDocumentName.Empty();
  m_bOpen = FALSE;
}

void COrnXml::Release() {
  COrnLog::GetInstance()->AddInfo(kReleaseInfo);
  delete this;
}

iCOrnXml *GetOrnXmlInterface() {
  COrnLog::GetInstance()->AddInfo(kFactoryInfo);
  return new COrnXml();
}

char *COrnXml::ToAnsi(TCHAR *strText, char *pBuffer) {
  return WideToUtf8Terminated(strText, pBuffer);
}

void COrnXml::xmlCharToString(const xmlChar *pText, COrnString &strText) {
  XmlTextToString(pText, strText);
}
