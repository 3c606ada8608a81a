// ornxml::Element: reading an element of the tree, and the few changes made
// on it directly.
#include <libxml/tree.h>

#include <cstring>

#include "DocumentObject.h"
#include "ElementContent.h"
#include "NodeXml.h"
#include "XmlHolders.h"
#include "StorableText.h"
#include "ornxml_element.hpp"

namespace ornxml {

namespace {

std::string_view Utf8View(const xmlChar *pText) {
  return pText == nullptr ? std::string_view() : reinterpret_cast<const char *>(pText);
}

const xmlChar *Xml(const std::string &text) { return reinterpret_cast<const xmlChar *>(text.c_str()); }

// "prefix:name" when the node's namespace has a prefix, the name otherwise.
std::string QualifiedName(const xmlChar *pName, xmlNsPtr pNamespace) {
  std::string name(Utf8View(pName));
  if (pNamespace == nullptr || pNamespace->prefix == nullptr) return name;
  return std::string(Utf8View(pNamespace->prefix)) + ":" + name;
}

std::string_view NamespaceOf(xmlNsPtr pNamespace) {
  return pNamespace == nullptr ? std::string_view() : Utf8View(pNamespace->href);
}

xmlAttrPtr FindAttribute(xmlNodePtr pElement, const std::string &qualifiedName) {
  for (xmlAttrPtr pAttr = pElement->properties; pAttr != nullptr; pAttr = pAttr->next)
    if (QualifiedName(pAttr->name, pAttr->ns) == qualifiedName) return pAttr;
  return nullptr;
}

template <typename S>
S AttributeValue(xmlAttrPtr pAttr) {
  const XmlCharHolder value(xmlNodeListGetString(pAttr->doc, pAttr->children, 1));
  return from_utf8<S>(Utf8View(value.get()));
}

}  // namespace

template <typename S>
S Element::name() const {
  return from_utf8<S>(Utf8View(m_node->name));
}

template <typename S>
S Element::qualified_name() const {
  return from_utf8<S>(QualifiedName(m_node->name, m_node->ns));
}

template <typename S>
S Element::namespace_uri() const {
  return from_utf8<S>(NamespaceOf(m_node->ns));
}

template <typename S>
S Element::text() const {
  const XmlCharHolder content(xmlNodeGetContent(m_node));
  return from_utf8<S>(Utf8View(content.get()));
}

template <typename S>
std::vector<BasicAttribute<S>> Element::attributes() const {
  std::vector<BasicAttribute<S>> attributes;
  for (xmlAttrPtr pAttr = m_node->properties; pAttr != nullptr; pAttr = pAttr->next)
    attributes.push_back(BasicAttribute<S>{from_utf8<S>(QualifiedName(pAttr->name, pAttr->ns)),
                                           AttributeValue<S>(pAttr),
                                           from_utf8<S>(NamespaceOf(pAttr->ns))});
  return attributes;
}

template <typename S>
std::optional<S> Element::attribute(TextView qualified_name) const {
  const xmlAttrPtr pAttr = FindAttribute(m_node, qualified_name.utf8());
  if (pAttr == nullptr) return std::nullopt;
  return AttributeValue<S>(pAttr);
}

template <typename S>
S Element::xml() const {
  return from_utf8<S>(detail::NodeXml(m_object->Tree(), m_node));
}

std::vector<Element> Element::children() const {
  std::vector<Element> children;
  for (xmlNodePtr pChild = m_node->children; pChild != nullptr; pChild = pChild->next)
    if (pChild->type == XML_ELEMENT_NODE) children.push_back(Element(m_object, pChild));
  return children;
}

std::optional<Element> Element::parent() const {
  const xmlNodePtr pParent = m_node->parent;
  if (pParent == nullptr || pParent->type != XML_ELEMENT_NODE) return std::nullopt;
  return Element(m_object, pParent);
}

// Each step goes through the interface's own lookup among the children.
std::optional<Element> Element::find(TextView slash_path) const {
  xmlNodePtr pCurrent = m_node;
  const COrnString path(slash_path.utf16().c_str());
  for (const COrnString &step : path.GetTokens(u"/"))
    if (!m_object->FindNode(step, pCurrent->children, pCurrent)) return std::nullopt;
  return Element(m_object, pCurrent);
}

bool Element::set_text(TextView text) const {
  std::string buffer;
  std::string_view utf8;
  std::string content;
  if (!detail::StorableText(text, buffer, utf8) ||
      !ElementContentFor(m_node->doc, std::string(utf8), content))
    return false;
  xmlNodeSetContent(m_node, Xml(content));
  return true;
}

bool Element::set_attribute(TextView qualified_name, TextView value) const {
  std::string nameBuffer, valueBuffer;
  std::string_view name, utf8;
  if (!detail::StorableName(qualified_name, nameBuffer, name) ||
      !detail::StorableText(value, valueBuffer, utf8))
    return false;
  const std::string text(utf8);
  if (xmlAttrPtr pAttr = FindAttribute(m_node, std::string(name))) {  // keeps its place and namespace
    xmlSetNsProp(m_node, pAttr->ns, pAttr->name, Xml(text));
    return true;
  }
  const std::optional<BoundName> bound = detail::StorableNameOn(m_node, qualified_name);
  if (!bound) return false;
  xmlNewNsProp(m_node, bound->pNamespace, Xml(bound->strLocal), Xml(text));
  return true;
}

bool Element::remove_attribute(TextView qualified_name) const {
  const xmlAttrPtr pAttr = FindAttribute(m_node, qualified_name.utf8());
  return pAttr != nullptr && xmlRemoveProp(pAttr) == 0;
}

template std::string Element::name<std::string>() const;
template std::u16string Element::name<std::u16string>() const;
template std::string Element::qualified_name<std::string>() const;
template std::u16string Element::qualified_name<std::u16string>() const;
template std::string Element::namespace_uri<std::string>() const;
template std::u16string Element::namespace_uri<std::u16string>() const;
template std::string Element::text<std::string>() const;
template std::u16string Element::text<std::u16string>() const;
template std::string Element::xml<std::string>() const;
template std::u16string Element::xml<std::u16string>() const;
template std::vector<Attribute> Element::attributes<std::string>() const;
template std::vector<Attribute16> Element::attributes<std::u16string>() const;
template std::optional<std::string> Element::attribute<std::string>(TextView) const;
template std::optional<std::u16string> Element::attribute<std::u16string>(TextView) const;

}  // namespace ornxml
