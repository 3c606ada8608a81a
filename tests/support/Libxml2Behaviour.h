// Where the libxml2 the tests are built against gives other results than
// earlier releases did, by its own change (the README's compatibility table):
// a test expects what this libxml2 and its xmllint do.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlversion.h>

// From 2.12 a parse stops at its first fatal error: no error follows it.
constexpr bool kStopsAtFirstFatalError = LIBXML_VERSION >= 21200;

// Up to 2.12 xmllint --dtdvalid names each violation; from 2.13 it gives its
// verdict only, and --valid still names them.
constexpr bool kXmllintDtdvalidListsViolations = LIBXML_VERSION < 21300;

// From 2.14 characters of attribute values are written in the output's
// encoding, as those of texts are, instead of as character references.
constexpr bool kWritesAttributeCharactersAsThemselves = LIBXML_VERSION >= 21400;

// From 2.13 the tool's validate --dtd checks the whole tree (the element by
// element checks are deprecated): libxml2's messages are those of a tree's
// check (an unknown ID's line before the message, a content model as
// expected and got rather than the misplaced element).
constexpr bool kToolChecksDtdWhileStreaming = LIBXML_VERSION < 21300;

// From 2.15 XPath's message for an undefined namespace prefix names it.
constexpr bool kNamesTheUndefinedPrefix = LIBXML_VERSION >= 21500;

// libxml2's message for bytes that are not of the document's encoding: from
// 2.13 the same for every encoding.
inline const char *InvalidEncodingMessage() {
  return LIBXML_VERSION >= 21300 ? "Invalid bytes in character encoding"
                                 : "Input is not proper UTF-8, indicate encoding !";
}

// Whether libxml2 takes an attribute named "xmlns:a:b" for the declaration
// of a prefix "a:b" (2.9) or keeps it an attribute (2.15): asked of the
// libxml2 the tests run with, the release that changed it not being pinned.
inline bool DeclaresPrefixHoldingAColon() {
  static const char kDocument[] = "<r xmlns:a:b=\"y\"/>";
  xmlDocPtr pDocument = xmlReadMemory(kDocument, sizeof kDocument - 1, nullptr, nullptr,
                                      XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  const xmlNode *pRoot = pDocument != nullptr ? xmlDocGetRootElement(pDocument) : nullptr;
  const bool bDeclares = pRoot != nullptr && pRoot->nsDef != nullptr;
  xmlFreeDoc(pDocument);
  return bDeclares;
}
