// New text nodes as libxml2's own parser makes them.
#pragma once

#include <libxml/tree.h>

#include <cstring>
#include <string_view>

namespace ornxml::detail {

// A text node of pDocument holding a copy of text; NULL when memory ran out.
// A short text is kept in the node itself, in the two links a text node does
// not use, as libxml2's parser keeps it with XML_PARSE_COMPACT (the layer's
// documents are read so): building then costs one allocation a short value,
// not two, and libxml2 frees, changes and copies such a node as any other.
inline xmlNodePtr NewTextNode(xmlDocPtr pDocument, std::string_view text) {
  constexpr size_t kInNode = sizeof(xmlNode::properties) + sizeof(xmlNode::nsDef);
  const auto *pText = reinterpret_cast<const xmlChar *>(text.data());
  if (text.size() >= kInNode)
    return xmlNewDocTextLen(pDocument, pText, static_cast<int>(text.size()));
  const xmlNodePtr pNode = xmlNewDocTextLen(pDocument, nullptr, 0);
  if (pNode == nullptr) return nullptr;
  auto *pInNode = reinterpret_cast<xmlChar *>(&pNode->properties);
  std::memcpy(pInNode, pText, text.size());
  pInNode[text.size()] = 0;
  pNode->content = pInNode;
  return pNode;
}

}  // namespace ornxml::detail
