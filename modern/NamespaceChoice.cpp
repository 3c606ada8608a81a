// Namespaces of the names the layer builds.
#include "NamespaceChoice.h"

#include <string>

#include "ornxml_errors.hpp"

namespace ornxml::detail {

namespace {

const xmlChar *Xml(const std::string &text) { return reinterpret_cast<const xmlChar *>(text.c_str()); }

std::string_view Utf8(const xmlChar *pText) {
  return pText == nullptr ? std::string_view() : reinterpret_cast<const char *>(pText);
}

// The default namespace in scope at pScope; NULL for none (also xmlns="").
xmlNsPtr DefaultNamespace(xmlNodePtr pScope) {
  for (; pScope != nullptr && pScope->type == XML_ELEMENT_NODE; pScope = pScope->parent)
    for (xmlNsPtr pDeclared = pScope->nsDef; pDeclared != nullptr; pDeclared = pDeclared->next)
      if (pDeclared->prefix == nullptr)
        return Utf8(pDeclared->href).empty() ? nullptr : pDeclared;
  return nullptr;
}

xmlNsPtr PrefixNamespace(xmlNodePtr pScope, std::string_view prefix) {
  if (pScope == nullptr || pScope->type != XML_ELEMENT_NODE) return nullptr;
  return xmlSearchNs(pScope->doc, pScope, Xml(std::string(prefix)));
}

// A prefixed declaration in scope at pScope for uri, not shadowed; NULL when
// there is none.
xmlNsPtr PrefixFor(xmlNodePtr pScope, std::string_view uri) {
  if (pScope == nullptr || pScope->type != XML_ELEMENT_NODE) return nullptr;
  xmlNsPtr *ppList = xmlGetNsList(pScope->doc, pScope);
  xmlNsPtr pFound = nullptr;
  for (size_t i = 0; ppList != nullptr && ppList[i] != nullptr && pFound == nullptr; ++i)
    if (ppList[i]->prefix != nullptr && Utf8(ppList[i]->href) == uri) pFound = ppList[i];
  xmlFree(ppList);
  return pFound;
}

// Declares a prefix "nsN" no scope between pElement and the root uses yet.
xmlNsPtr DeclareChosenPrefix(xmlNodePtr pElement, xmlNodePtr pScope, std::string_view uri) {
  for (unsigned int n = 1;; ++n) {
    const std::string prefix = "ns" + std::to_string(n);
    if (PrefixNamespace(pScope, prefix) == nullptr &&
        xmlSearchNs(pElement->doc, pElement, Xml(prefix)) == nullptr)
      return xmlNewNs(pElement, Xml(std::string(uri)), Xml(prefix));
  }
}

// The namespace prefix stands for, bound to uri: the one in scope when it is,
// else declared on pElement. NULL when XML reserves prefix for another URI.
xmlNsPtr BindPrefix(xmlNodePtr pElement, xmlNodePtr pScope, std::string_view prefix,
                    std::string_view uri) {
  const xmlNsPtr pInScope = PrefixNamespace(pScope, prefix);
  if (pInScope != nullptr && Utf8(pInScope->href) == uri) return pInScope;
  if (prefix == "xml") return nullptr;
  for (xmlNsPtr pOwn = pElement->nsDef; pOwn != nullptr; pOwn = pOwn->next)
    if (Utf8(pOwn->prefix) == prefix) return Utf8(pOwn->href) == uri ? pOwn : nullptr;
  return xmlNewNs(pElement, Xml(std::string(uri)), Xml(std::string(prefix)));
}

[[noreturn]] void ThrowUnbound(std::string_view prefix) {
  throw UsageError("the namespace prefix \"" + std::string(prefix) + "\" is not declared there");
}

}  // namespace

xmlNsPtr ElementNamespace(xmlNodePtr pElement, xmlNodePtr pScope, const NameRequest &request,
                          bool bMayDeclareDefault) {
  const std::string_view prefix = request.name.prefix;
  if (!request.uri) {
    if (prefix.empty()) return DefaultNamespace(pScope);
    const xmlNsPtr pBound = PrefixNamespace(pScope, prefix);
    if (pBound == nullptr) ThrowUnbound(prefix);
    return pBound;
  }
  const std::string_view uri = *request.uri;
  if (!prefix.empty()) {
    if (uri.empty()) throw UsageError("the prefix \"" + std::string(prefix) + "\" needs a namespace URI");
    const xmlNsPtr pBound = BindPrefix(pElement, pScope, prefix, uri);
    if (pBound == nullptr) ThrowUnbound(prefix);
    return pBound;
  }
  const xmlNsPtr pDefault = DefaultNamespace(pScope);
  if (uri.empty()) {
    if (pDefault != nullptr) xmlNewNs(pElement, Xml(std::string()), nullptr);  // xmlns=""
    return nullptr;
  }
  if (pDefault != nullptr && Utf8(pDefault->href) == uri) return pDefault;
  if (const xmlNsPtr pPrefixed = PrefixFor(pScope, uri)) return pPrefixed;
  if (bMayDeclareDefault) return xmlNewNs(pElement, Xml(std::string(uri)), nullptr);
  return DeclareChosenPrefix(pElement, pScope, uri);
}

std::optional<xmlNsPtr> AttributeNamespace(xmlNodePtr pElement, const NameRequest &request) {
  const std::string_view prefix = request.name.prefix;
  if (!request.uri) {
    if (prefix.empty()) return nullptr;
    const xmlNsPtr pBound = PrefixNamespace(pElement, prefix);
    if (pBound == nullptr) return std::nullopt;
    return pBound;
  }
  const std::string_view uri = *request.uri;
  if (!prefix.empty()) {
    if (uri.empty()) return std::nullopt;
    const xmlNsPtr pBound = BindPrefix(pElement, pElement, prefix, uri);
    if (pBound == nullptr) return std::nullopt;
    return pBound;
  }
  if (uri.empty()) return nullptr;
  if (const xmlNsPtr pPrefixed = PrefixFor(pElement, uri)) return pPrefixed;
  return DeclareChosenPrefix(pElement, pElement, uri);
}

namespace {

// Undeclares the default namespace on every element of the subtree at pNode
// that is in no namespace while its scope has a default one.
void UndeclareDefaults(xmlNodePtr pNode) {
  if (pNode->type != XML_ELEMENT_NODE) return;
  if (pNode->ns == nullptr && DefaultNamespace(pNode) != nullptr)
    xmlNewNs(pNode, Xml(std::string()), nullptr);
  for (xmlNodePtr pChild = pNode->children; pChild != nullptr; pChild = pChild->next)
    UndeclareDefaults(pChild);
}

// Points every use of pFrom in the subtree at pNode to pTo.
void Repoint(xmlNodePtr pNode, xmlNsPtr pFrom, xmlNsPtr pTo) {
  if (pNode->type != XML_ELEMENT_NODE) return;
  if (pNode->ns == pFrom) pNode->ns = pTo;
  for (xmlAttrPtr pAttr = pNode->properties; pAttr != nullptr; pAttr = pAttr->next)
    if (pAttr->ns == pFrom) pAttr->ns = pTo;
  for (xmlNodePtr pChild = pNode->children; pChild != nullptr; pChild = pChild->next)
    Repoint(pChild, pFrom, pTo);
}

// Drops the declarations of pTop that its new place already makes, as a copy
// brings them along: the saved element then does not declare them again.
void DropRedundantDeclarations(xmlNodePtr pTop) {
  const xmlNodePtr pParent = pTop->parent;
  if (pParent == nullptr || pParent->type != XML_ELEMENT_NODE) return;
  xmlNsPtr *ppLink = &pTop->nsDef;
  while (xmlNsPtr pOwn = *ppLink) {
    const xmlNsPtr pOuter = xmlSearchNs(pTop->doc, pParent, pOwn->prefix);
    if (pOuter != nullptr && xmlStrEqual(pOuter->href, pOwn->href)) {
      Repoint(pTop, pOwn, pOuter);
      *ppLink = pOwn->next;
      pOwn->next = nullptr;
      xmlFreeNs(pOwn);
    } else {
      ppLink = &pOwn->next;
    }
  }
}

}  // namespace

void ReconcileNamespaces(xmlNodePtr pTop) {
  if (pTop->type != XML_ELEMENT_NODE) return;
  xmlReconciliateNs(pTop->doc, pTop);
  DropRedundantDeclarations(pTop);
  UndeclareDefaults(pTop);
}

}  // namespace ornxml::detail
