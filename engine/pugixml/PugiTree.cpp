/*
 * Namespace-aware naming on the pugixml tree, which stores qualified names as plain strings and
 * namespaces as xmlns attributes. Prefixes are split at the colon and resolved by walking from an
 * element up through its ancestors to the nearest declaration. The results feed name matching and
 * the binding of a qualified name to a namespace and local part, which AttributeNamed uses to find
 * attributes by namespace rather than by prefix. PugiTree adapts pugixml nodes for shared code:
 * the element test, attribute value conversion and root lookup with an error log.
 */
#include "PugiTree.h"

#include <cstring>

#include "OrnLog.h"
#include "SlashPath.h"
#include "Utf8Text.h"

namespace pugitree {

namespace {

// The xml prefix is bound by XML itself and never declared, so NamespaceOf answers it before
// searching.
constexpr const char *kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// The element's own namespace: the one its prefix (or the default) has.
std::optional<std::string> NamespaceOfName(pugi::xml_node element, const char *pName) {
  const std::string prefix = PrefixOf(pName);
  if (prefix.empty()) return std::nullopt;  // attributes without prefix have none
  return NamespaceOf(element, prefix);
}

}  // namespace

const char *LocalName(const char *pName) {
  const char *pColon = PrefixColon(pName);
  return pColon != nullptr ? pColon + 1 : pName;
}

bool IsPrefixBound(pugi::xml_node element, const char *pName, const char *pColon) {
  // std::string(pName, pColon) is the part of the name before the colon.
  return NamespaceOf(element, std::string(pName, pColon)).has_value();
}

bool LocalNameIs(pugi::xml_node element, const char *pName, const char *pColon,
                 const WantedName &wanted) {
  // This matches only when the part after the colon is the wanted name and its prefix is bound in
  // the element's scope.
  return AsPrefixColon(pName, pColon) != nullptr && wanted.Matches(pColon + 1) &&
         IsPrefixBound(element, pName, pColon);
}

bool QualifiedNameIs(pugi::xml_node element, const char *pName, const WantedName &wanted) {
  const char *pColon = PrefixColon(pName);
  if (pColon == nullptr) return wanted.Matches(pName);
  const bool bLocal = wanted.Matches(pColon + 1), bWhole = wanted.Matches(pName);
  // With a bound prefix the local part decides; with an unbound one, the whole string must match.
  // For example, wanted "b" matches "a:b" only when "a" is bound, and wanted "a:b" matches only
  // when it is not.
  return (bLocal || bWhole) && (IsPrefixBound(element, pName, pColon) ? bLocal : bWhole);
}

std::string PrefixOf(const char *pName) {
  const char *pColon = PrefixColon(pName);
  return pColon != nullptr ? std::string(pName, pColon) : std::string();
}

std::optional<std::string> NamespaceOf(pugi::xml_node element, const std::string &strPrefix) {
  if (strPrefix == "xml") return std::string(kXmlNamespace);
  const std::string declaration = strPrefix.empty() ? "xmlns" : "xmlns:" + strPrefix;
  // The walk goes upward and stops at the document node, so the nearest declaration wins and an
  // inner one shadows an outer one.
  for (pugi::xml_node node = element; node; node = node.parent()) {
    if (node.type() != pugi::node_element) break;
    const pugi::xml_attribute attribute = node.attribute(declaration.c_str());
    if (!attribute) continue;
    // An empty default declaration undeclares; an empty prefixed one is no binding.
    if (*attribute.value() == '\0') return std::nullopt;
    return std::string(attribute.value());
  }
  return std::nullopt;
}

std::optional<BoundName> BindNewName(pugi::xml_node element, const std::string &strName) {
  const char *pColon = PrefixColon(strName.c_str());
  // An unprefixed name gets no namespace here, even under a default xmlns declaration.
  if (pColon == nullptr) return BoundName{std::nullopt, strName};
  std::optional<std::string> ns = NamespaceOf(element, std::string(strName.c_str(), pColon));
  if (!ns) return std::nullopt;
  return BoundName{std::move(ns), std::string(pColon + 1)};
}

BoundName BindExistingName(pugi::xml_node element, const std::string &strName) {
  std::optional<BoundName> bound = BindNewName(element, strName);
  // An unbound prefix stays part of the local name with no namespace, so such a name still matches
  // an attribute spelled the same way.
  return bound ? std::move(*bound) : BoundName{std::nullopt, strName};
}

pugi::xml_attribute AttributeNamed(pugi::xml_node element, const BoundName &name) {
  for (pugi::xml_attribute attribute : element.attributes()) {
    const char *pName = attribute.name();
    // Namespace declarations are not attributes to look up. An attribute without a prefix, or with
    // an unbound one, compares by its whole name with no namespace. For example, {"u", "id"} finds
    // "p:id" when p is bound to "u".
    if (IsNamespaceDeclaration(pName)) continue;
    const std::optional<std::string> ns = NamespaceOfName(element, pName);
    const char *pLocal = ns ? LocalName(pName) : pName;
    if (ns == name.strNamespace && name.strLocal == pLocal) return attribute;
  }
  return pugi::xml_attribute();
}

}  // namespace pugitree

bool PugiTree::IsElementNamed(pugi::xml_node node, const char *pName, const WantedName &wanted) {
  // The name is checked first and the node type second.
  return pugitree::NameIs(node, pName, wanted) && IsElement(node);
}

void PugiTree::Value(pugi::xml_attribute attribute, COrnString &strValue) {
  XmlTextToString(reinterpret_cast<const xmlChar *>(attribute.value()), strValue);
}

BOOL PugiTree::Root(const pugi::xml_document &document, pugi::xml_node &root) {
  root = document.document_element();
  if (root) return TRUE;
  // An error is logged when the document holds no element, for example when it is empty.
  COrnLog::GetInstance()->AddError(kGetRootFailed);
  return FALSE;
}
