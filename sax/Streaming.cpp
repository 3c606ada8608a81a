// The streaming operations of the document object: a file or a wide text is
// parsed into a caller's handler without building a tree.
#include "StreamingSteps.h"

COrnXmlSAXHandler::~COrnXmlSAXHandler() = default;

BOOL COrnXml::OpenFile(LPCTSTR strFileName, COrnXmlSAXHandler *pHandler) {
  return StreamFile(*this, m_bSaxParsing, m_SaxParser, strFileName, pHandler);
}

BOOL COrnXml::ParseMemory(TCHAR *pBuffer, int iSize, COrnXmlSAXHandler *pHandler) {
  return StreamMemory(*this, m_bSaxParsing, m_SaxParser, pBuffer, iSize, pHandler);
}
