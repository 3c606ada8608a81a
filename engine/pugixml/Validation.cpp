// Validation of the pugixml document, run by libxml2 on its serialized
// form, and the XPath entry, which performs no query.
#include "DocumentTexts.h"
#include "DocumentValidation.h"
#include "PugiXml.h"
#include "Trace.h"

BOOL COrnPugiXml::XPath(LPCTSTR strXpathExpression, XpathResult &) {
  TraceScope trace(kXPathExit, kXPathEntry, strXpathExpression);
  return FALSE;
}

BOOL COrnPugiXml::ValidXmlByDTD(LPCTSTR strDTDFilename) {
  return ValidateAgainstDtd(AsLibxml2Document().get(), strDTDFilename);
}

BOOL COrnPugiXml::ValidXmlByXSD(LPCTSTR strXSDFilename) {
  return ValidateAgainstXsd(AsLibxml2Document().get(), strXSDFilename);
}
