// The pugixml tree as the shared walks see it, and the namespace rules that
// libxml2 applies and pugixml does not: names are compared by their local
// part, prefixes resolve through the xmlns attributes in scope, and those
// attributes are declarations, never attributes to callers.
#pragma once

#include <libxml/xmlstring.h>

#include <pugixml.hpp>

#include <optional>
#include <string>

#include "OrnString.h"

namespace pugitree {

// The part of a qualified name after its colon; the whole name without one.
const char *LocalName(const char *pName);

// The name of an element, or of an attribute of the element, as libxml2
// keeps it: the local name when the prefix is declared there (or is "xml"),
// else the whole name, since libxml2 binds no undeclared prefix.
const char *NameAsBound(pugi::xml_node element, const char *pName);

// The prefix of a qualified name ("" without one).
std::string PrefixOf(const char *pName);

// True for a namespace declaration ("xmlns", "xmlns:p"), as libxml2 reads one.
bool IsNamespaceDeclaration(const char *pName);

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
  static const xmlChar *AttributeName(pugi::xml_node element, pugi::xml_attribute attribute) {
    return reinterpret_cast<const xmlChar *>(pugitree::NameAsBound(element, attribute.name()));
  }
  static void Value(pugi::xml_attribute attribute, COrnString &strValue);
  // The document's root element; FALSE with GetRoot's error line when it has none.
  static BOOL Root(const pugi::xml_document &document, pugi::xml_node &root);
};
