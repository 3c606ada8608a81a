// What differs between the libxml2 releases the library is built against
// (2.9.14 to the newest): each difference is answered here, once, keyed on
// LIBXML_VERSION, and the rest of the code calls these names.
#pragma once

#include <libxml/parser.h>
#include <libxml/globals.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlversion.h>

// True once a fatal error or a stop has ended the parse's events.
inline bool ParseIsStopped(xmlParserCtxtPtr pContext) {
#if LIBXML_VERSION >= 21400
  return xmlCtxtIsStopped(pContext) != 0;
#else
  return pContext->disableSAX != 0;
#endif
}

// True when the context substitutes entities (options or process defaults).
inline bool SubstitutesEntities(xmlParserCtxtPtr pContext) {
#if LIBXML_VERSION >= 21400
  return (xmlCtxtGetOptions(pContext) & XML_PARSE_NOENT) != 0;
#else
  return pContext->replaceEntities != 0;
#endif
}

// A save context writing through write and close with context that indents
// by indent ("" for none) when saveOptions hold XML_SAVE_FORMAT: from 2.14 a
// setting of the context, before it the per-thread settings libxml2 reads
// when a save starts, which then must outlive the save. nullptr when libxml2
// cannot write encoding.
inline xmlSaveCtxtPtr SaveToIOIndented(xmlOutputWriteCallback write, xmlOutputCloseCallback close,
                                       void *context, const char *encoding, int saveOptions,
                                       const char *indent) {
  const bool bIndent = indent[0] != '\0';
#if LIBXML_VERSION >= 21400
  xmlSaveCtxtPtr pSave = xmlSaveToIO(write, close, context, encoding,
                                     saveOptions | (bIndent ? XML_SAVE_INDENT : XML_SAVE_NO_INDENT));
  if (pSave != nullptr && bIndent) xmlSaveSetIndentString(pSave, indent);
  return pSave;
#else
  xmlTreeIndentString = indent;
  xmlIndentTreeOutput = bIndent ? 1 : 0;
  return xmlSaveToIO(write, close, context, encoding, saveOptions);
#endif
}

// From 2.13 libxml2 deprecates the calls that check a DTD's content models
// element by element while a document streams (its own pull reader's way):
// a check against a given DTD then reads the whole tree.
#define ORNXML_CHECKS_DTD_WHILE_STREAMING (LIBXML_VERSION < 21300)

// The name xmlParseDTD reads a DTD file by, for the caller to free: before
// 2.13 a URI reference, so a file name holding a blank, a non-ASCII letter or
// a "%" is escaped to name that file; from 2.13 the file name itself.
inline xmlChar *DtdNameForFile(const xmlChar *fileName) {
#if LIBXML_VERSION >= 21300
  return xmlStrdup(fileName);
#else
  return xmlURIEscapeStr(fileName, BAD_CAST "/");
#endif
}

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
