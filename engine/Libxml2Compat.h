// What differs between the libxml2 releases the library is built against
// (2.9.14 to the newest): each difference is answered here, once, keyed on
// LIBXML_VERSION, and the rest of the code calls these names.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

// The error record a structured error handler receives: const from 2.12 on.
#if LIBXML_VERSION >= 21200
using XmlErrorRecord = const xmlError *;
#else
using XmlErrorRecord = xmlError *;
#endif

// The parser options that stand for libxml2's process-wide parse defaults,
// which its own xmlParseFile honours: given to a context with
// xmlCtxtUseOptions, a parse sees the same tree as xmlParseFile. From 2.12,
// where the defaults are deprecated, they are read from a fresh context,
// which knows them all but XML_COMPLETE_ATTRS.
int ProcessDefaultParseOptions();

// Leaves the bound on entity expansion to the library's own rule (10 MB and
// ten times the document) instead of libxml2's amplification factor, which
// from 2.12 refuses far smaller expansions, even under XML_PARSE_HUGE.
void ApplyOwnExpansionBound(xmlParserCtxtPtr pParserCtxt);

// Streams the file into the event table, whose callbacks receive pUserData,
// as xmlSAXUserParseFile does (deprecated from 2.12, while the context that
// replaces it comes with 2.11). True when the file is well-formed.
inline bool ParseFileIntoSaxTable(xmlSAXHandler *pTable, void *pUserData, const char *pFileName) {
#if LIBXML_VERSION >= 21100
  xmlParserCtxtPtr pParserCtxt = xmlNewSAXParserCtxt(pTable, pUserData);
  if (pParserCtxt == nullptr) return false;
  xmlFreeDoc(xmlCtxtReadFile(pParserCtxt, pFileName, nullptr, 0));
  const bool bWellFormed = pParserCtxt->wellFormed != 0;
  xmlFreeParserCtxt(pParserCtxt);
  return bWellFormed;
#else
  return xmlSAXUserParseFile(pTable, pUserData, pFileName) == 0;
#endif
}
