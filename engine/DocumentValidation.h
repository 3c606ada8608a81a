// Validation of a libxml2 tree, traced as ValidXmlByDTD and ValidXmlByXSD.
#pragma once

#include <libxml/tree.h>

#include "OrnTypes.h"

// ValidXmlByDTD on pDocument (NULL: none, which is never valid): TRUE when it
// is valid against the DTD file.
BOOL ValidateAgainstDtd(xmlDocPtr pDocument, LPCTSTR strDTDFilename);

// ValidXmlByXSD on pDocument (NULL: none): TRUE when it is valid against the
// XML Schema file.
BOOL ValidateAgainstXsd(xmlDocPtr pDocument, LPCTSTR strXSDFilename);
