// Streaming on the pugixml object: libxml2's event parser through the same
// adapter and steps as the libxml2 engine, closing this object's document.
#include "PugiXml.h"
#include "StreamingSteps.h"

BOOL COrnPugiXml::OpenFile(LPCTSTR strFileName, COrnXmlSAXHandler *pHandler) {
  return StreamFile(*this, m_bSaxParsing, m_SaxParser, strFileName, pHandler);
}

BOOL COrnPugiXml::ParseMemory(TCHAR *pBuffer, int iSize, COrnXmlSAXHandler *pHandler) {
  return StreamMemory(*this, m_bSaxParsing, m_SaxParser, pBuffer, iSize, pHandler);
}
