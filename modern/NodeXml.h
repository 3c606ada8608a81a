// A node of the tree written as XML text, as libxml2 writes it.
#pragma once

#include <libxml/tree.h>

#include <string>

namespace ornxml::detail {

// The node as UTF-8 XML: an element with its descendants, unindented and
// without an XML declaration; an attribute or a namespace node as
// name="value"; a text node escaped; the document node as a whole document.
// pTree is the node's document (a namespace node does not name it).
std::string NodeXml(xmlDocPtr pTree, xmlNodePtr pNode);

}  // namespace ornxml::detail
