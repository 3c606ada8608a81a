// Which namespace a name the layer builds stands for, and the declarations
// that keep a changed tree saying what it holds.
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string_view>

namespace ornxml::detail {

// A qualified name split at its colon ("" as prefix when it has none).
struct SplitName {
  std::string_view prefix;
  std::string_view local;
};
inline SplitName Split(std::string_view qualifiedName) {
  for (size_t i = 0; i < qualifiedName.size(); ++i)
    if (qualifiedName[i] == ':') return SplitName{qualifiedName.substr(0, i), qualifiedName.substr(i + 1)};
  return SplitName{std::string_view(), qualifiedName};
}

// What a new name asks for: its parts and, for the forms with a namespace,
// the URI (std::nullopt: the namespace the prefix has in scope).
struct NameRequest {
  SplitName name;
  std::optional<std::string_view> uri;
};

// The namespace of an element named request, which goes at pScope (its
// parent, or itself once it is in place) and is pElement: NULL for none,
// declaring on pElement what the request needs. bMayDeclareDefault allows a
// default namespace declaration on pElement, else a prefix "nsN" is chosen.
// Throws UsageError for an undeclared prefix or a prefix without URI.
xmlNsPtr ElementNamespace(xmlNodePtr pElement, xmlNodePtr pScope, const NameRequest &request,
                          bool bMayDeclareDefault);

// The namespace of an attribute named request on pElement (NULL for none),
// declaring on pElement what it needs; std::nullopt for an undeclared prefix
// or a prefix without URI.
std::optional<xmlNsPtr> AttributeNamespace(xmlNodePtr pElement, const NameRequest &request);

// Makes the subtree at pTop, just put into its place, say in a saved file
// what it holds in memory: every namespace its nodes use is declared in its
// scope, and an element in no namespace under a default namespace undeclares
// it (xmlns="").
void ReconcileNamespaces(xmlNodePtr pTop);

}  // namespace ornxml::detail
