// Whole-document operations: validation against a DTD or an XML Schema file,
// and the XPath entry, which performs no query.
#include "DocumentValidation.h"
#include "OrnXml.h"
#include "DocumentTexts.h"
#include "Trace.h"

BOOL COrnXml::XPath(LPCTSTR strXpathExpression, XpathResult &) {
  TraceScope trace(kXPathExit,
                   kXPathEntry,
                   strXpathExpression);
  return FALSE;
}

BOOL COrnXml::ValidXmlByDTD(LPCTSTR strDTDFilename) {
  return ValidateAgainstDtd(m_Document, strDTDFilename);
}

BOOL COrnXml::ValidXmlByXSD(LPCTSTR strXSDFilename) {
  return ValidateAgainstXsd(m_Document, strXSDFilename);
}
