// Which namespace a caller's qualified name stands for on an element, and so
// which attribute it designates there. Every attribute operation reads and
// changes through these, so that a read after a write finds what was written.
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string>

namespace ornxml {

// A name as it applies on one element: its namespace (NULL for none) and its
// local name. The namespace belongs to the document.
struct BoundName {
  xmlNsPtr pNamespace;
  std::string strLocal;
};

// The name strName (UTF-8) for something a change creates on or below
// pElement: "prefix:local" takes the namespace that prefix has on pElement
// (declared there or on an ancestor; "xml" always has one), a name without
// prefix takes no namespace. std::nullopt when the prefix is not declared,
// since such a name would make the saved document unreadable.
std::optional<BoundName> BindNewName(xmlNodePtr pElement, const std::string &strName);

// The name strName (UTF-8) for looking something up on pElement: as
// BindNewName, except that a name whose prefix is not declared stands for
// itself, without namespace, as libxml2 keeps such a name when it reads a
// document that uses an undeclared prefix.
BoundName BindExistingName(xmlNodePtr pElement, const std::string &strName);

// The namespace name of a bound name, NULL for none; owned by the document.
const xmlChar *NamespaceName(const BoundName &name);

// True when both are no namespace, or namespaces of the same name whatever
// their prefixes.
bool SameNamespace(xmlNsPtr pFirst, xmlNsPtr pSecond);

// True when the attribute is in the name's namespace and has exactly its
// local name.
bool AttributeHasName(xmlAttrPtr pAttribute, const BoundName &name);

}  // namespace ornxml
