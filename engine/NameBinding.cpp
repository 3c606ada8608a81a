/*
 * Resolves a caller's qualified name against the namespaces in scope on an element: it splits at
 * the prefix colon and looks the prefix up with xmlSearchNs, and a lookup falls back to the whole
 * name without a namespace. Attributes then match by namespace URI and exact local name, whatever
 * their prefixes.
 */
#include "NameBinding.h"

#include "Utf8Text.h"

namespace ornxml {

namespace {

// The position of the colon between a non-empty prefix and a non-empty local
// name, or npos.
size_t PrefixColon(const std::string &strName) {
  const size_t colon = strName.find(':');
  // For example, ":a" and "a:" give npos and so stay unprefixed, while "p:q" gives 1.
  return colon == 0 || colon + 1 >= strName.size() ? std::string::npos : colon;
}

}  // namespace

std::optional<BoundName> BindNewName(xmlNodePtr pElement, const std::string &strName) {
  const size_t colon = PrefixColon(strName);
  if (colon == std::string::npos) return BoundName{nullptr, strName};
  const std::string prefix = strName.substr(0, colon);
  xmlNsPtr pNamespace = xmlSearchNs(pElement->doc, pElement, XmlText(prefix));
  if (pNamespace == nullptr) return std::nullopt;
  return BoundName{pNamespace, strName.substr(colon + 1)};
}

BoundName BindExistingName(xmlNodePtr pElement, const std::string &strName) {
  std::optional<BoundName> bound = BindNewName(pElement, strName);
  return bound ? std::move(*bound) : BoundName{nullptr, strName};
}

const xmlChar *NamespaceName(const BoundName &name) {
  return name.pNamespace != nullptr ? name.pNamespace->href : nullptr;
}

bool SameNamespace(xmlNsPtr pFirst, xmlNsPtr pSecond) {
  // Two NULLs are equal, and a single NULL never matches a namespace.
  if (pFirst == nullptr || pSecond == nullptr) return pFirst == pSecond;
  return xmlStrEqual(pFirst->href, pSecond->href) != 0;
}

bool AttributeHasName(xmlAttrPtr pAttribute, const BoundName &name) {
  return SameNamespace(pAttribute->ns, name.pNamespace) &&
         xmlStrEqual(pAttribute->name, XmlText(name.strLocal));
}

}  // namespace ornxml
