// PENDING: XPath entry and validation (streaming issue).
#include "OrnXml.h"

BOOL COrnXml::XPath(LPCTSTR, XpathResult &) { return FALSE; }
BOOL COrnXml::ValidXmlByDTD(LPCTSTR) { return FALSE; }
BOOL COrnXml::ValidXmlByXSD(LPCTSTR) { return FALSE; }
