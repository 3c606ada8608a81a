// The text that SetElementText hands to xmlNodeSetContent. libxml2 reads
// references in it; an ampersand it would not resolve must not reach it, or
// the content is lost (a lone "&") or the saved file breaks (an undeclared
// entity).
#pragma once

#include <libxml/tree.h>

#include <string>

// Writes into strContent the UTF-8 text strText with every reference that
// libxml2 resolves kept as it is (the predefined entities, character
// references, parsed entities that pDocument declares) and every other "&"
// written as "&amp;", so that it stands for itself. False, with strContent
// unspecified, when a character reference names a character XML forbids.
bool ElementContentFor(xmlDocPtr pDocument, const std::string &strText, std::string &strContent);
