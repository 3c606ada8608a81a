// The streaming adapter: its callback table, the parse over a libxml2 parser
// context, and the forwarding of events to the handler.
#include "OrnSaxParser.h"

#include <libxml/parserInternals.h>

#include <utility>

#include "Libxml2Compat.h"
#include "Utf8Text.h"

namespace {

// Lends the adapter's table and the adapter itself to the context for one
// parse; gives the context its own table back on every way out, because
// freeing a context frees the table it holds.
class TableLoan {
 public:
  TableLoan(xmlParserCtxtPtr pParserCtxt, xmlSAXHandler *pTable, void *pAdapter)
      : m_pParserCtxt(pParserCtxt), m_pOwnTable(pParserCtxt->sax) {
    m_pParserCtxt->sax = pTable;
    m_pParserCtxt->_private = pAdapter;
  }
  TableLoan(const TableLoan &) = delete;
  TableLoan &operator=(const TableLoan &) = delete;
  ~TableLoan() {
    m_pParserCtxt->sax = m_pOwnTable;
    m_pParserCtxt->_private = nullptr;
  }

 private:
  xmlParserCtxtPtr m_pParserCtxt;
  xmlSAXHandler *m_pOwnTable;
};

// Frees the context of a parse, with any document libxml2 left in it, and
// clears the adapter's pointer to it, on every way out of the parse.
class ContextRelease {
 public:
  explicit ContextRelease(xmlParserCtxtPtr &pParserCtxt) : m_pParserCtxt(pParserCtxt) {}
  ContextRelease(const ContextRelease &) = delete;
  ContextRelease &operator=(const ContextRelease &) = delete;
  ~ContextRelease() {
    if (m_pParserCtxt->myDoc != nullptr) xmlFreeDoc(m_pParserCtxt->myDoc);
    m_pParserCtxt->myDoc = nullptr;
    xmlFreeParserCtxt(m_pParserCtxt);
    m_pParserCtxt = nullptr;
  }

 private:
  xmlParserCtxtPtr &m_pParserCtxt;
};

}  // namespace

void OrnSaxParser::TableDeleter::operator()(xmlSAXHandler *pTable) const { delete pTable; }

OrnSaxParser::OrnSaxParser()
    : m_pSaxTable(NewSaxTable()), m_pParserCtxt(nullptr), m_pHandler(nullptr) {}

OrnSaxParser::OrnSaxParser(OrnSaxParser &source)
    : m_pSaxTable(NewSaxTable()), m_pParserCtxt(nullptr), m_pHandler(source.m_pHandler) {}

// A pushed parse that was never finished still holds its context.
OrnSaxParser::~OrnSaxParser() {
  if (m_pParserCtxt != nullptr) ContextRelease release(m_pParserCtxt);
}

void OrnSaxParser::SetHandler(COrnXmlSAXHandler *pHandler) { m_pHandler = pHandler; }

void OrnSaxParser::ResolveAttributeValues(bool bResolve) { m_bResolveValues = bResolve; }

void OrnSaxParser::SetParseOptions(int iOptions) { m_iParseOptions = iOptions; }

void OrnSaxParser::ParseFile(LPCTSTR strFileName) {
  if (m_pParserCtxt != nullptr) return;
  const Utf8Text fileName(strFileName);
  m_pParserCtxt = xmlCreateFileParserCtxt(fileName.Chars());
  Parse();
}

// The bytes are UTF-8 whatever the declaration names, as for the tree parse
// of a wide text, so a text declared as utf-16 streams too.
void OrnSaxParser::ParseMemory(TCHAR *pBuffer, int iSize) {
  if (m_pParserCtxt != nullptr) return;
  const Utf8Text text = Utf8Text::FromDocumentBuffer(pBuffer, iSize);
  // An empty text streams nothing (libxml2 from 2.13 would report an empty
  // document where earlier releases made no context for it).
  if (text.Length() == 0) return;
  m_pParserCtxt = xmlCreateMemoryParserCtxt(text.Chars(), text.Length());
  if (m_pParserCtxt != nullptr)
    xmlSwitchToEncoding(m_pParserCtxt, xmlFindCharEncodingHandler("UTF-8"));
  Parse();
}

// The options go to the context's own table before the loan, as libxml2
// adjusts the table it finds for some of them.
void OrnSaxParser::BeginParse() {
  m_pStopReason = nullptr;
  m_cbEntityCopies = 0;
  m_bExpansionRefused = false;
  m_bStopped = false;
  ForgetNames();
  // The caller's options, or the process-wide defaults without substitution:
  // unless asked for, a reference reaches the handler as the events of its text.
  xmlCtxtUseOptions(m_pParserCtxt, m_iParseOptions != 0
                                       ? m_iParseOptions
                                       : ProcessDefaultParseOptions() & ~XML_PARSE_NOENT);
  ApplyOwnExpansionBound(m_pParserCtxt);
}

void OrnSaxParser::Parse() {
  if (m_pParserCtxt == nullptr) return;
  ContextRelease release(m_pParserCtxt);
  BeginParse();
  {
    TableLoan loan(m_pParserCtxt, m_pSaxTable.get(), this);
    xmlParseDocument(m_pParserCtxt);
  }
  if (m_pStopReason) std::rethrow_exception(std::exchange(m_pStopReason, nullptr));
}

void OrnSaxParser::BeginPush(const char *strName) {
  if (m_pParserCtxt != nullptr) return;
  m_pParserCtxt = xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, strName);
  if (m_pParserCtxt != nullptr) BeginParse();
}

// A fatal error ends the parse: libxml2 would read on without events.
void OrnSaxParser::PushChunk(const char *pBytes, int cbBytes, bool bLast) {
  if (m_pParserCtxt == nullptr) return;
  {
    TableLoan loan(m_pParserCtxt, m_pSaxTable.get(), this);
    xmlParseChunk(m_pParserCtxt, pBytes, cbBytes, bLast ? 1 : 0);
  }
  if (bLast || m_pStopReason || m_bExpansionRefused || ParseIsStopped(m_pParserCtxt))
    ContextRelease release(m_pParserCtxt);
  if (m_pStopReason) std::rethrow_exception(std::exchange(m_pStopReason, nullptr));
}

void OrnSaxParser::EntityDecl(LPCTSTR strEntityName, int iType, LPCTSTR strPublicID,
                              LPCTSTR strSystemID, LPCTSTR strContent) {
  m_pHandler->EntityDecl(strEntityName, iType, strPublicID, strSystemID, strContent);
}

void OrnSaxParser::StartDocument() { m_pHandler->StartDocument(); }

void OrnSaxParser::EndDocument() { m_pHandler->EndDocument(); }

void OrnSaxParser::Comment(LPCTSTR strText) { m_pHandler->Comment(strText); }

void OrnSaxParser::Warning(LPCTSTR strMessage, ...) { m_pHandler->Warning(strMessage); }

void OrnSaxParser::Error(LPCTSTR strMessage, ...) { m_pHandler->Error(strMessage); }

void OrnSaxParser::FatalError(LPCTSTR strMessage, ...) { m_pHandler->FatalError(strMessage); }

void OrnSaxParser::CDataBlock(LPCTSTR strText, int iLength) {
  m_pHandler->CDataBlock(strText, iLength);
}

void OrnSaxParser::InternalSubset(LPCTSTR strRootName, LPCTSTR strExternalID,
                                  LPCTSTR strSystemID) {
  m_pHandler->InternalSubset(strRootName, strExternalID, strSystemID);
}
