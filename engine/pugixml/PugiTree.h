// The pugixml tree as the shared walks see it, and the namespace rules that
// libxml2 applies and pugixml does not: names are compared by their local
// part, prefixes resolve through the xmlns attributes in scope, and those
// attributes are declarations, never attributes to callers.
#pragma once

#include <libxml/xmlstring.h>

#include <pugixml.hpp>

#include <cstring>
#include <optional>
#include <string>

#include "NameComparison.h"
#include "OrnString.h"

namespace pugitree {

// True for a byte that may begin a local name: an ASCII letter, "_", or the
// first byte of a character beyond ASCII.
inline bool MayStartLocalName(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}

// The bytes that end a search for a name's colon: the colon and NUL.
inline constexpr struct ColonOrEndBytes {
  bool bStops[256] = {};
  constexpr ColonOrEndBytes() : bStops() { bStops[0] = bStops[static_cast<unsigned char>(':')] = true; }
} kColonOrEnd;

// The first colon of pName, or its end.
inline const char *ColonOrEnd(const char *pName) {
  const char *p = pName;
  while (!kColonOrEnd.bStops[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// The colon pColon (the first of pName, or its end) when it stands between a
// non-empty prefix and a local name, else NULL: as libxml2 splits a name, one
// whose part after the colon cannot begin a name (such as "xml:-ang") is a
// name without prefix.
inline const char *AsPrefixColon(const char *pName, const char *pColon) {
  return *pColon == ':' && pColon != pName && MayStartLocalName(pColon[1]) ? pColon : nullptr;
}

// The colon between a non-empty prefix and a local name in pName, or NULL.
inline const char *PrefixColon(const char *pName) { return AsPrefixColon(pName, ColonOrEnd(pName)); }

// The part of a qualified name after its colon; the whole name without one.
const char *LocalName(const char *pName);

// True when the prefix before pColon in pName is declared on the element or
// an ancestor (or is "xml"), so that libxml2 binds it.
bool IsPrefixBound(pugi::xml_node element, const char *pName, const char *pColon);

// The name of an element, or of an attribute of the element, as libxml2
// keeps it: the local name when the prefix is declared there (or is "xml"),
// else the whole name, since libxml2 binds no undeclared prefix.
inline const char *NameAsBound(pugi::xml_node element, const char *pName) {
  const char *pColon = PrefixColon(pName);
  return pColon != nullptr && IsPrefixBound(element, pName, pColon) ? pColon + 1 : pName;
}

// NameIs for a name with a colon, pColon its first, that the wanted name
// (without colon) does not match as a whole: its local name must match.
bool LocalNameIs(pugi::xml_node element, const char *pName, const char *pColon,
                 const WantedName &wanted);

// NameIs for a wanted name with a colon.
bool QualifiedNameIs(pugi::xml_node element, const char *pName, const WantedName &wanted);

// True when the wanted name matches pName, the name of the element or of one
// of its attributes, as NameAsBound gives it. The prefix is looked up only
// for a name that could match.
inline bool NameIs(pugi::xml_node element, const char *pName, const WantedName &wanted) {
  if (wanted.HasColon()) return QualifiedNameIs(element, pName, wanted);
  // Equal to a name without colon, the name has none; else its first colon
  // lies beyond the bytes found equal.
  size_t cbSame = 0;
  if (wanted.Matches(reinterpret_cast<const xmlChar *>(pName), cbSame)) return true;
  const char *pColon = ColonOrEnd(pName + cbSame);
  return *pColon == ':' && LocalNameIs(element, pName, pColon, wanted);
}

// The prefix of a qualified name ("" without one).
std::string PrefixOf(const char *pName);

// True for a namespace declaration ("xmlns", "xmlns:p"), as libxml2 reads
// one: "xmlns", or "xmlns:" and a prefix that does not begin with a colon;
// libxml2 keeps any other name (a QName it cannot split) as an attribute.
inline bool IsNamespaceDeclaration(const char *pName) {
  if (pName[0] != 'x' || std::strncmp(pName, "xmlns", 5) != 0) return false;
  if (pName[5] == '\0') return true;
  return pName[5] == ':' && pName[6] != '\0' && pName[6] != ':';
}

// The namespace name the prefix ("" for the default namespace) has on the
// element, declared there or on an ancestor; "xml" always has one.
// std::nullopt when it has none.
std::optional<std::string> NamespaceOf(pugi::xml_node element, const std::string &strPrefix);

// A name as it applies on one element: its namespace (none when unbound) and
// its local name, as libxml2 keeps the name.
struct BoundName {
  std::optional<std::string> strNamespace;
  std::string strLocal;
};

// The name strName (UTF-8) for something a change creates on or below the
// element: "prefix:local" takes the namespace the prefix has there; a name
// without prefix takes none. std::nullopt when the prefix is not declared.
std::optional<BoundName> BindNewName(pugi::xml_node element, const std::string &strName);

// As BindNewName, except that a name whose prefix is not declared stands for
// itself, without namespace, as libxml2 keeps such a name.
BoundName BindExistingName(pugi::xml_node element, const std::string &strName);

// The attribute of the element that the bound name designates; empty when
// none does.
pugi::xml_attribute AttributeNamed(pugi::xml_node element, const BoundName &name);

}  // namespace pugitree

// The pugixml tree for the slash-path walk and the list builders.
struct PugiTree {
  using Node = pugi::xml_node;
  using Attribute = pugi::xml_attribute;
  static pugi::xml_node FirstChild(pugi::xml_node node) { return node.first_child(); }
  static pugi::xml_node Next(pugi::xml_node node) { return node.next_sibling(); }
  static bool IsNull(pugi::xml_node node) { return !node; }
  static bool IsElement(pugi::xml_node node) { return node.type() == pugi::node_element; }
  // The name first: a text node's is empty, which ends the test at once.
  static bool IsElementNamed(pugi::xml_node node, const WantedName &wanted) {
    const char *pName = node.name();
    return (*pName != '\0' || wanted.IsEmpty()) && IsElementNamed(node, pName, wanted);
  }
  // IsElementNamed for the node's name pName.
  static bool IsElementNamed(pugi::xml_node node, const char *pName, const WantedName &wanted);
  static const xmlChar *Name(pugi::xml_node node) {
    return reinterpret_cast<const xmlChar *>(pugitree::NameAsBound(node, node.name()));
  }
  static pugi::xml_attribute FirstAttribute(pugi::xml_node node) { return node.first_attribute(); }
  static pugi::xml_attribute NextAttribute(pugi::xml_attribute attribute) {
    return attribute.next_attribute();
  }
  static bool IsNull(pugi::xml_attribute attribute) { return !attribute; }
  static bool IsListed(pugi::xml_attribute attribute) {
    return !pugitree::IsNamespaceDeclaration(attribute.name());
  }
  // The attribute's name as bound, or NULL for a namespace declaration.
  static const xmlChar *ListedName(pugi::xml_node element, pugi::xml_attribute attribute) {
    const char *pName = attribute.name();
    if (pugitree::IsNamespaceDeclaration(pName)) return nullptr;
    return reinterpret_cast<const xmlChar *>(pugitree::NameAsBound(element, pName));
  }
  static void Value(pugi::xml_attribute attribute, COrnString &strValue);
  // Every attribute holds its name apart: the bytes tell.
  static bool SameName(const xmlChar *pKnown, const xmlChar *pName) {
    if (pKnown == nullptr) return false;
    while (*pKnown == *pName && *pKnown != 0) ++pKnown, ++pName;
    return *pKnown == *pName;
  }
  // The document's root element; FALSE with GetRoot's error line when it has none.
  static BOOL Root(const pugi::xml_document &document, pugi::xml_node &root);
};
