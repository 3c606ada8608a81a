// ornxml::Element: an element's attributes and children, and the changes
// made on them directly.
#include <libxml/tree.h>
#include <libxml/valid.h>

#include <new>

#include "DocumentNames.h"
#include "DocumentObject.h"
#include "ElementContent.h"
#include "NamespaceChoice.h"
#include "StorableText.h"
#include "TextNodes.h"
#include "XmlHolders.h"
#include "ornxml_element.hpp"

namespace ornxml {

namespace {

using detail::utf8_of;

// True when the NUL-terminated pText is exactly text, without measuring it
// first (text may hold a NUL of its own).
bool IsExactly(const xmlChar *pText, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (pText[i] == 0 || pText[i] != static_cast<xmlChar>(text[i])) return false;
  return pText[text.size()] == 0;
}

// True when the attribute's name as written ("prefix:name" when its
// namespace has a prefix) is qualifiedName.
bool HasQualifiedName(xmlAttrPtr pAttr, std::string_view qualifiedName) {
  if (pAttr->ns == nullptr || pAttr->ns->prefix == nullptr)
    return IsExactly(pAttr->name, qualifiedName);
  const std::string_view local = utf8_of(pAttr->name);
  const std::string_view prefix = utf8_of(pAttr->ns->prefix);
  return qualifiedName.size() == prefix.size() + 1 + local.size() &&
         qualifiedName.compare(0, prefix.size(), prefix) == 0 &&
         qualifiedName[prefix.size()] == ':' && qualifiedName.substr(prefix.size() + 1) == local;
}

xmlAttrPtr FindAttribute(xmlNodePtr pElement, std::string_view qualifiedName) {
  for (xmlAttrPtr pAttr = pElement->properties; pAttr != nullptr; pAttr = pAttr->next)
    if (HasQualifiedName(pAttr, qualifiedName)) return pAttr;
  return nullptr;
}

std::string QualifiedName(xmlAttrPtr pAttr) {
  std::string name;
  if (pAttr->ns != nullptr && pAttr->ns->prefix != nullptr) {
    name = utf8_of(pAttr->ns->prefix);
    name += ':';
  }
  name += utf8_of(pAttr->name);
  return name;
}

std::string_view NamespaceOf(xmlNsPtr pNamespace) {
  return pNamespace == nullptr ? std::string_view() : utf8_of(pNamespace->href);
}

template <typename S>
S AttributeValue(xmlAttrPtr pAttr) {
  const XmlCharHolder value(xmlNodeListGetString(pAttr->doc, pAttr->children, 1));
  return from_utf8<S>(utf8_of(value.get()));
}

// False when libxml2's xmlIsID surely answers no: for an attribute in no
// namespace (not xml:id) of an XML document without DTD. Asking costs more.
bool MayBeID(xmlAttrPtr pAttr) {
  const xmlDocPtr pDocument = pAttr->doc;
  return pAttr->ns != nullptr || pDocument->intSubset != nullptr ||
         pDocument->extSubset != nullptr || pDocument->type != XML_DOCUMENT_NODE;
}

// Gives the attribute pAttr, without content, the text value; registers it
// as an ID when it is one, as libxml2 does for the attributes it makes.
void SetNewValue(xmlAttrPtr pAttr, std::string_view value) {
  const xmlNodePtr pText = detail::NewTextNode(pAttr->doc, value);
  if (pText == nullptr) {
    xmlRemoveProp(pAttr);
    throw std::bad_alloc();
  }
  pAttr->children = pAttr->last = pText;
  pText->parent = reinterpret_cast<xmlNodePtr>(pAttr);
  if (MayBeID(pAttr) && xmlIsID(pAttr->doc, pAttr->parent, pAttr) == 1)
    xmlAddID(nullptr, pAttr->doc, detail::XmlChars(std::string(value)), pAttr);
}

// Sets the attribute a caller names on pElement: an attribute of exactly
// that qualified name keeps its place and namespace; a new one takes the
// namespace the request names. False, with nothing changed, when the name,
// value or URI is refused.
bool StoreAttribute(detail::RecentNames &names, xmlNodePtr pElement, TextView qualifiedName,
                    TextView value, const TextView *namespaceUri) {
  std::string nameBuffer, valueBuffer, uriBuffer;
  std::string_view name, text, uri;
  if (!detail::StorableName(qualifiedName, nameBuffer, name) ||
      !detail::StorableText(value, valueBuffer, text) ||
      (namespaceUri != nullptr && !detail::StorableText(*namespaceUri, uriBuffer, uri)))
    return false;
  const detail::NameRequest request{
      detail::Split(name),
      namespaceUri != nullptr ? std::optional<std::string_view>(uri) : std::nullopt};
  // An attribute of exactly that name, in no namespace or with that prefix.
  xmlAttrPtr pAttr = namespaceUri == nullptr ? FindAttribute(pElement, name) : nullptr;
  xmlNsPtr pNamespace = nullptr;
  if (pAttr == nullptr && (namespaceUri != nullptr || !request.name.prefix.empty())) {
    const std::optional<xmlNsPtr> pBound = detail::AttributeNamespace(pElement, request);
    if (!pBound) return false;
    pNamespace = *pBound;
    // The same namespace and local name under another prefix is the same attribute.
    pAttr = xmlHasNsProp(pElement, detail::XmlChars(std::string(request.name.local)),
                         pNamespace != nullptr ? pNamespace->href : nullptr);
    if (pAttr != nullptr && pAttr->type != XML_ATTRIBUTE_NODE) pAttr = nullptr;  // a default
  }
  if (pAttr != nullptr) {
    xmlSetNsProp(pElement, pAttr->ns, pAttr->name, detail::XmlChars(std::string(text)));
    return true;
  }
  pAttr = xmlNewNsPropEatName(pElement, pNamespace,
                              names.Of(pElement->doc, request.name.local), nullptr);
  if (pAttr == nullptr) throw std::bad_alloc();
  SetNewValue(pAttr, text);
  return true;
}

}  // namespace

template <typename S, typename>
std::vector<BasicAttribute<S>> Element::attributes() const {
  std::vector<BasicAttribute<S>> attributes;
  for (xmlAttrPtr pAttr = node()->properties; pAttr != nullptr; pAttr = pAttr->next)
    attributes.push_back(BasicAttribute<S>{from_utf8<S>(QualifiedName(pAttr)),
                                           AttributeValue<S>(pAttr),
                                           from_utf8<S>(NamespaceOf(pAttr->ns))});
  return attributes;
}

template <typename S, typename>
Optional<S> Element::attribute(TextView qualified_name) const {
  const xmlAttrPtr pAttr = FindAttribute(node(), qualified_name.utf8());
  if (pAttr == nullptr) return std::nullopt;
  return AttributeValue<S>(pAttr);
}

std::vector<Element> Element::children() const {
  std::vector<Element> children;
  for (std::optional<Element> child = first_element_child(); child;
       child = child->next_element_sibling())
    children.push_back(*child);
  return children;
}

// Each step goes through the interface's own lookup among the children.
std::optional<Element> Element::find(TextView slash_path) const {
  detail::DocumentObject &xml = object();
  xmlNodePtr pCurrent = m_node;
  const COrnString path(slash_path.utf16().c_str());
  for (const COrnString &step : path.GetTokens(u"/"))
    if (!xml.FindNode(step, pCurrent->children, pCurrent)) return std::nullopt;
  return element_at(pCurrent);
}

bool Element::set_text(TextView text) const {
  const xmlNodePtr self = node();
  std::string buffer;
  std::string_view utf8;
  std::string content;
  if (!detail::StorableText(text, buffer, utf8) ||
      !ElementContentFor(self->doc, std::string(utf8), content))
    return false;
  detail::DocumentObject &xml = object();
  while (const xmlNodePtr pChild = self->children) {  // kept for their handles
    xmlUnlinkNode(pChild);
    xml.KeepRemoved(pChild);
    detail::ReconcileNamespaces(pChild);
  }
  xmlNodeSetContent(self, detail::XmlChars(content));
  return true;
}

bool Element::set_attribute(TextView qualified_name, TextView value) const {
  const xmlNodePtr self = node();
  return StoreAttribute(m_state->object->Names(), self, qualified_name, value, nullptr);
}

bool Element::set_attribute(TextView qualified_name, TextView value,
                            TextView namespace_uri) const {
  const xmlNodePtr self = node();
  return StoreAttribute(m_state->object->Names(), self, qualified_name, value, &namespace_uri);
}

bool Element::remove_attribute(TextView qualified_name) const {
  const xmlAttrPtr pAttr = FindAttribute(node(), qualified_name.utf8());
  return pAttr != nullptr && xmlRemoveProp(pAttr) == 0;
}

template std::vector<Attribute> Element::attributes<std::string>() const;
template std::vector<Attribute16> Element::attributes<std::u16string>() const;
template Optional<std::string> Element::attribute<std::string>(TextView) const;
template Optional<std::u16string> Element::attribute<std::u16string>(TextView) const;

}  // namespace ornxml
