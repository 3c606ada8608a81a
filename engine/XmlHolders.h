// Owning holders for libxml2 objects: each frees its object with the matching
// libxml2 call when it goes out of scope.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlreader.h>
#include <libxml/xpath.h>

#include <memory>

// Turns a libxml2 free function, given as a template argument, into a unique_ptr deleter, so each
// holder names its type and free call together.
template <typename T, void (*Free)(T *)>
struct XmlDeleter {
  // unique_ptr calls the deleter only for a non-null pointer, so Free never receives NULL from a
  // holder.
  void operator()(T *p) const { Free(p); }
};

// xmlFree is a libxml2 global of function-pointer type, not a function, so it cannot be a template
// argument; this deleter calls it at run time instead.
struct XmlCharDeleter {
  // For text that libxml2 allocates, such as the result of xmlNodeListGetString.
  void operator()(xmlChar *p) const { xmlFree(p); }
};

using XmlDocHolder = std::unique_ptr<xmlDoc, XmlDeleter<xmlDoc, xmlFreeDoc>>;
using XmlNodeHolder = std::unique_ptr<xmlNode, XmlDeleter<xmlNode, xmlFreeNode>>;
using XmlCharHolder = std::unique_ptr<xmlChar, XmlCharDeleter>;
using XmlParserCtxtHolder =
    std::unique_ptr<xmlParserCtxt, XmlDeleter<xmlParserCtxt, xmlFreeParserCtxt>>;
using XmlXPathContextHolder =
    std::unique_ptr<xmlXPathContext, XmlDeleter<xmlXPathContext, xmlXPathFreeContext>>;
using XmlXPathObjectHolder =
    std::unique_ptr<xmlXPathObject, XmlDeleter<xmlXPathObject, xmlXPathFreeObject>>;
using XmlTextReaderHolder =
    std::unique_ptr<xmlTextReader, XmlDeleter<xmlTextReader, xmlFreeTextReader>>;
using XmlDtdHolder = std::unique_ptr<xmlDtd, XmlDeleter<xmlDtd, xmlFreeDtd>>;
using XmlValidCtxtHolder =
    std::unique_ptr<xmlValidCtxt, XmlDeleter<xmlValidCtxt, xmlFreeValidCtxt>>;
using XmlSchemaParserCtxtHolder =
    std::unique_ptr<xmlSchemaParserCtxt,
                    XmlDeleter<xmlSchemaParserCtxt, xmlSchemaFreeParserCtxt>>;
using XmlSchemaHolder = std::unique_ptr<xmlSchema, XmlDeleter<xmlSchema, xmlSchemaFree>>;
using XmlSchemaValidCtxtHolder =
    std::unique_ptr<xmlSchemaValidCtxt, XmlDeleter<xmlSchemaValidCtxt, xmlSchemaFreeValidCtxt>>;
