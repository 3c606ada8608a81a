#include "Libxml2Compat.h"

#include <climits>

#include "XmlHolders.h"

#if LIBXML_VERSION >= 21200

// A fresh context starts from the defaults; libxml2 from 2.13 marks names as
// not from the dictionary there, which says nothing about the caller's wishes.
int ProcessDefaultParseOptions() {
  const XmlParserCtxtHolder pParserCtxt(xmlNewParserCtxt());
  return pParserCtxt ? pParserCtxt->options & ~XML_PARSE_NODICT : 0;
}

void ApplyOwnExpansionBound(xmlParserCtxtPtr pParserCtxt) {
  xmlCtxtSetMaxAmplification(pParserCtxt, UINT_MAX);
}

#else

int ProcessDefaultParseOptions() {
  int iOptions = 0;
  if (xmlSubstituteEntitiesDefaultValue != 0) iOptions |= XML_PARSE_NOENT;
  if (xmlLoadExtDtdDefaultValue != 0) iOptions |= XML_PARSE_DTDLOAD;
  if ((xmlLoadExtDtdDefaultValue & XML_COMPLETE_ATTRS) != 0) iOptions |= XML_PARSE_DTDATTR;
  if (xmlDoValidityCheckingDefaultValue != 0) iOptions |= XML_PARSE_DTDVALID;
  if (xmlKeepBlanksDefaultValue == 0) iOptions |= XML_PARSE_NOBLANKS;
  if (xmlPedanticParserDefaultValue != 0) iOptions |= XML_PARSE_PEDANTIC;
  return iOptions;
}

void ApplyOwnExpansionBound(xmlParserCtxtPtr) {}

#endif
