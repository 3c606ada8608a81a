// The bound on entity expansion: how much text references to entities may
// stand for, measured against the document that holds them.
#pragma once

#include <libxml/tree.h>

#include <cstddef>

// libxml2's own rule for copies of replacement text: up to XML_MAX_TEXT_LENGTH
// bytes they are always allowed, beyond it they must stay below ten times the
// bytes of the document. True when cbCopied breaks it.
bool ExceedsExpansionBound(size_t cbCopied, size_t cbDocument);

// True when reading every text of the tree, each entity reference expanded
// (in content and in attribute values), keeps within the bound, measured
// against the tree's own text and names.
bool ExpansionWithinBound(xmlDocPtr pDocument);
