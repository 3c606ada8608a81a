// PENDING: the streaming adapter (streaming issue).
#include "OrnSaxParser.h"

#include <cstdlib>

void OrnSaxParser::TableDeleter::operator()(xmlSAXHandler *pTable) const { free(pTable); }

OrnSaxParser::OrnSaxParser()
    : m_pSaxTable(static_cast<xmlSAXHandler *>(calloc(1, sizeof(xmlSAXHandler)))),
      m_pParserCtxt(nullptr),
      m_pHandler(nullptr) {}
OrnSaxParser::OrnSaxParser(OrnSaxParser &source)
    : m_pSaxTable(std::move(source.m_pSaxTable)),
      m_pParserCtxt(source.m_pParserCtxt),
      m_pHandler(source.m_pHandler) {}
OrnSaxParser &OrnSaxParser::operator=(OrnSaxParser &source) {
  if (this != &source) {
    m_pSaxTable = std::move(source.m_pSaxTable);
    m_pParserCtxt = source.m_pParserCtxt;
    m_pHandler = source.m_pHandler;
  }
  return *this;
}
OrnSaxParser::~OrnSaxParser() = default;
void OrnSaxParser::SetHandler(COrnXmlSAXHandler *pHandler) { m_pHandler = pHandler; }
void OrnSaxParser::ParseFile(LPCTSTR) {}
void OrnSaxParser::ParseMemory(TCHAR *, int) {}
void OrnSaxParser::EntityDecl(LPCTSTR, int, LPCTSTR, LPCTSTR, LPCTSTR) {}
void OrnSaxParser::StartDocument() {}
void OrnSaxParser::EndDocument() {}
void OrnSaxParser::StartElement(LPCTSTR, AttributeList &) {}
void OrnSaxParser::EndElement(LPCTSTR) {}
void OrnSaxParser::Characters(LPCTSTR, int) {}
void OrnSaxParser::Comment(LPCTSTR) {}
void OrnSaxParser::Warning(LPCTSTR, ...) {}
void OrnSaxParser::Error(LPCTSTR, ...) {}
void OrnSaxParser::FatalError(LPCTSTR, ...) {}
void OrnSaxParser::CDataBlock(LPCTSTR, int) {}
void OrnSaxParser::InternalSubset(LPCTSTR, LPCTSTR, LPCTSTR) {}
void OrnSaxParser::Parse() {}
