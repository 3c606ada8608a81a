// The text that SetElementText hands to xmlNodeSetContent. libxml2 reads
// references in it; an ampersand it would not resolve must not reach it, or
// the content is lost (a lone "&") or the saved file breaks (an undeclared
// entity).
#pragma once

#include <libxml/tree.h>

#include <map>
#include <string>

// Writes into strContent the UTF-8 text strText with every reference that
// libxml2 resolves kept as it is (the predefined entities, character
// references, parsed entities that pDocument declares) and every other "&"
// written as "&amp;", so that it stands for itself. False, with strContent
// unspecified, when a character reference names a character XML forbids.
bool ElementContentFor(xmlDocPtr pDocument, const std::string &strText, std::string &strContent);

// The internal entities a document declares: name and replacement text.
using DeclaredEntities = std::map<std::string, std::string>;

// The text an element holds after SetElementText(strText), for engines that
// store text as it reads: the predefined entities, character references and
// the declared entities (expanded in turn) replaced by their characters,
// every other "&" kept as it stands. False, with strDecoded unspecified, when
// a character reference names a character XML forbids.
bool ElementTextFor(const std::string &strText, const DeclaredEntities &entities,
                    std::string &strDecoded);
