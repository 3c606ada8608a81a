// How the layer finds the element of an Address beyond what the document
// interface does: a one-word slash path must be the root's name, and an
// indexed path is compiled with the address's prefix bindings, its errors
// thrown instead of printed.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "ornxml_text.hpp"

namespace ornxml::detail {

// False for a slash path of one word that is not the root element's name
// (case ignored), which the interface would take for the root; true for
// every other address.
bool OneWordNamesRoot(xmlDocPtr pTree, const Address &address);

// The first element the indexed address selects in pTree, NULL for none.
// Throws XPathError, with libxml2's reason, when its expression does not
// compile or evaluate.
xmlNodePtr IndexedElement(xmlDocPtr pTree, const Address &address);

// A location path without prefixes that selects exactly pElement, each step
// its position among its parent's child elements ("/*[1]/*[3]").
std::u16string PositionalPath(xmlNodePtr pElement);

}  // namespace ornxml::detail
