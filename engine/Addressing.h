// How the tree operations find their element: the plain forms by slash path,
// the indexed forms by XPath location path and element index. The lookups
// themselves, with the traces of the FindNode, GetRoot and GetNode forms,
// live in Addressing.cpp.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "OrnString.h"
#include "SlashPath.h"

// The element an operation addresses.
struct NodeAddress {
  LPCTSTR strPath;
  bool bIndexed;
  DWORD dwIndexElement;
};

inline NodeAddress BySlashPath(LPCTSTR strPath) { return {strPath, false, 0}; }
inline NodeAddress ByXPath(LPCTSTR strPath, DWORD dwIndexElement) {
  return {strPath, true, dwIndexElement};
}

// The UTF-8 XPath expression an indexed lookup evaluates for the location
// path and the element index.
std::string IndexedXPathExpression(const COrnString &strPath, DWORD dwIndexElement);

// Looks up the addressed element in pDocument, which the operation has found
// open: a slash path as FindNode(strNodeName, NodePtr) does, with its trace;
// an XPath location path as GetNode does. The element belongs to the document.
bool LocateElement(xmlDocPtr pDocument, const NodeAddress &address, xmlNodePtr &pElement);
