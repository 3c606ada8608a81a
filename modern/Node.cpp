// ornxml::Node: reading any node of the tree and finding its neighbours.
#include <libxml/tree.h>

#include "DocumentObject.h"
#include "NodeXml.h"
#include "XmlHolders.h"
#include "ornxml_element.hpp"

namespace ornxml {

namespace {

// "prefix:name" when the namespace has a prefix, the name otherwise.
std::string QualifiedName(std::string_view name, xmlNsPtr pNamespace) {
  // With no namespace, or with a default one that has no prefix, the name is returned unchanged;
  // with prefix "a" and name "b" it is "a:b".
  if (pNamespace == nullptr || pNamespace->prefix == nullptr) return std::string(name);
  std::string qualified(detail::utf8_of(pNamespace->prefix));
  qualified += ':';
  qualified += name;
  return qualified;
}

// Walks forward along next, starting with pNode itself and skipping text, comments and other
// non-elements; NULL when no element is found.
xmlNodePtr FirstElementFrom(xmlNodePtr pNode) {
  while (pNode != nullptr && pNode->type != XML_ELEMENT_NODE) pNode = pNode->next;
  return pNode;
}

// The same walk as FirstElementFrom, but backward along prev.
xmlNodePtr LastElementFrom(xmlNodePtr pNode) {
  while (pNode != nullptr && pNode->type != XML_ELEMENT_NODE) pNode = pNode->prev;
  return pNode;
}

}  // namespace

template <typename S, typename>
S Node::name() const {
  // Each string accessor reads the string_view form and converts it with from_utf8 into the
  // requested string type.
  return from_utf8<S>(name<std::string_view>());
}

template <typename S, typename>
S Node::qualified_name() const {
  const xmlNodePtr self = node();
  const std::string_view local = name<std::string_view>();
  // Only an element gets its namespace prefix here; every other node type gives its name as it is.
  return from_utf8<S>(self->type == XML_ELEMENT_NODE ? QualifiedName(local, self->ns)
                                                     : std::string(local));
}

template <typename S, typename>
S Node::namespace_uri() const {
  return from_utf8<S>(namespace_uri<std::string_view>());
}

template <typename S, typename>
S Node::value() const {
  return from_utf8<S>(value<std::string_view>());
}

template <typename S, typename>
S Node::text() const {
  // xmlNodeGetContent returns a newly allocated string, which the holder frees after conversion;
  // for an element this is the text of all its descendants.
  const XmlCharHolder content(xmlNodeGetContent(node()));
  return from_utf8<S>(detail::utf8_of(content.get()));
}

template <typename S, typename>
S Node::xml() const {
  const xmlNodePtr self = node();
  return from_utf8<S>(detail::NodeXml(self->doc, self));
}

std::optional<Element> Node::parent() const {
  const xmlNodePtr pParent = node()->parent;
  // The root's parent is the document node, not an element, so both the root and a detached node
  // give std::nullopt.
  if (pParent == nullptr || pParent->type != XML_ELEMENT_NODE) return std::nullopt;
  return element_at(pParent);
}

std::optional<Element> Node::first_element_child() const {
  const xmlNodePtr pChild = FirstElementFrom(children_of(node()));
  if (pChild == nullptr) return std::nullopt;
  return element_at(pChild);
}

std::optional<Element> Node::last_element_child() const {
  const xmlNodePtr self = node();
  // self->last is read only when children_of reports a first child; otherwise the search starts
  // from NULL and finds nothing.
  const xmlNodePtr pChild = LastElementFrom(children_of(self) != nullptr ? self->last : nullptr);
  if (pChild == nullptr) return std::nullopt;
  return element_at(pChild);
}

std::optional<Element> Node::next_element_sibling() const {
  // The search starts with the next node, so this node itself is never returned.
  const xmlNodePtr pSibling = FirstElementFrom(node()->next);
  if (pSibling == nullptr) return std::nullopt;
  return element_at(pSibling);
}

std::optional<Element> Node::previous_element_sibling() const {
  const xmlNodePtr pSibling = LastElementFrom(node()->prev);
  if (pSibling == nullptr) return std::nullopt;
  return element_at(pSibling);
}

NodeRange<Element> Node::child_elements() const {
  return NodeRange<Element>(
      element_at(FirstElementFrom(children_of(node()))));
}

std::optional<Element> Node::as_element() const {
  if (!is_element()) return std::nullopt;
  return element_at(m_node);
}

// The templates are defined in this file, so these instantiations for std::string and
// std::u16string are the only forms that can be linked.
template std::string Node::name<std::string>() const;
template std::u16string Node::name<std::u16string>() const;
template std::string Node::qualified_name<std::string>() const;
template std::u16string Node::qualified_name<std::u16string>() const;
template std::string Node::namespace_uri<std::string>() const;
template std::u16string Node::namespace_uri<std::u16string>() const;
template std::string Node::value<std::string>() const;
template std::u16string Node::value<std::u16string>() const;
template std::string Node::text<std::string>() const;
template std::u16string Node::text<std::u16string>() const;
template std::string Node::xml<std::string>() const;
template std::u16string Node::xml<std::u16string>() const;

}  // namespace ornxml
