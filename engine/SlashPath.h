// The slash-path walk that the plain forms of every operation address their
// element by, written once for any engine's tree, with the trace texts of the
// lookup forms it stands for. A tree policy gives the walk its nodes:
//   Node                       a node handle, value-initialized as "none"
//   Root(document, Node&)      the root element; FALSE with GetRoot's error line
//   FirstChild(Node), Next(Node), IsNull(Node)
//   IsElementNamed(Node, const WantedName&)
//                              true for an element whose name, as the
//                              engine binds it, the wanted name matches
#pragma once

#include <optional>
#include <vector>

#include "NameComparison.h"
#include "OrnString.h"
#include "Trace.h"

inline constexpr LPCTSTR kGetRootExit = u"BOOL COrnXml::GetRoot(...)";
inline constexpr LPCTSTR kGetRootNodeEntry = u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)";
inline constexpr LPCTSTR kGetRootNameEntry = u"BOOL COrnXml::GetRoot(COrnString& strRootName)";
inline constexpr LPCTSTR kGetRootNotOpen = u"COrnXml::GetRoot m_bOpen = FALSE No XML Document open";
inline constexpr LPCTSTR kGetRootFailed = u"COrnXml::GetRoot xmlDocGetRootElement FAILED";
inline constexpr LPCTSTR kFindNodeExit = u"BOOL COrnXml::FindNode(...)";
inline constexpr LPCTSTR kFindPathEntry =
    u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr& NodePtr)";
inline constexpr LPCTSTR kFindPathIndexedEntry =
    u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr& NodePtr, DWORD "
    u"dwIndexElement = %d)";
inline constexpr LPCTSTR kFindSiblingEntry =
    u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr NodeStart, xmlNodePtr& "
    u"NodePtr)";
inline constexpr LPCTSTR kFindChildEntry =
    u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr NodeStart, xmlNodePtr& "
    u"NodePtr, DWORD dwIndex = %d)";
inline constexpr LPCTSTR kFindNodeNotOpen = u"COrnXml::FindNode m_bOpen = FALSE No XML Document open";
inline constexpr LPCTSTR kGetNodeNotOpen = u"COrnXml::GetNode m_bOpen = FALSE No XML Document open";

// The first element named strName among NodeStart and its following siblings.
template <typename Tree>
BOOL FirstElementNamed(const COrnString &strName, typename Tree::Node NodeStart,
                       typename Tree::Node &NodePtr) {
  const WantedName wanted(strName);
  for (typename Tree::Node node = NodeStart; !Tree::IsNull(node); node = Tree::Next(node)) {
    if (Tree::IsElementNamed(node, wanted)) {
      NodePtr = node;
      return TRUE;
    }
  }
  return FALSE;
}

// The dwIndex-th child element of NodeStart named strName, counted in
// document order whatever stands between them.
template <typename Tree>
BOOL NthChildElementNamed(const COrnString &strName, typename Tree::Node NodeStart,
                          typename Tree::Node &NodePtr, DWORD dwIndex) {
  if (Tree::IsNull(NodeStart) || dwIndex == 0) return FALSE;
  const WantedName wanted(strName);
  for (typename Tree::Node node = Tree::FirstChild(NodeStart); !Tree::IsNull(node);
       node = Tree::Next(node)) {
    if (Tree::IsElementNamed(node, wanted) && --dwIndex == 0) {
      NodePtr = node;
      return TRUE;
    }
  }
  return FALSE;
}

// The walk of both slash-path forms, after their entry line: the root, then
// every token the first child element of that name; with dwLastIndex the last
// token of two or more is counted among the children instead. Each step is
// traced as the lookup form it stands for.
template <typename Tree, typename Document>
BOOL FollowSlashPath(const Document &document, const COrnString &strPath,
                     typename Tree::Node &NodePtr, std::optional<DWORD> dwLastIndex) {
  using Node = typename Tree::Node;
  Node current{};
  {
    TraceScope trace(kGetRootExit, kGetRootNodeEntry);
    if (!Tree::Root(document, current)) return FALSE;
  }
  if (!strPath.Find(u"/", nullptr, 0)) {  // no "/": the root, whatever the text
    NodePtr = current;
    return TRUE;
  }
  const auto firstNamed = [](const COrnString &strName, Node start, Node &found) {
    TraceScope trace(kFindNodeExit, kFindSiblingEntry, static_cast<LPCTSTR>(strName));
    return FirstElementNamed<Tree>(strName, start, found);
  };
  // Token 1 can only be the root element itself; a path needs a second one.
  const std::vector<COrnString> tokens = strPath.GetTokens(u"/");
  const COrnString strFirst = tokens.empty() ? COrnString() : tokens[0];
  if (!firstNamed(strFirst, current, current) || tokens.size() < 2) return FALSE;
  for (size_t k = 1; k < tokens.size(); ++k) {
    BOOL bFound = FALSE;
    if (k + 1 == tokens.size() && dwLastIndex) {
      TraceScope trace(kFindNodeExit, kFindChildEntry, static_cast<LPCTSTR>(tokens[k]),
                       *dwLastIndex);
      bFound = NthChildElementNamed<Tree>(tokens[k], current, current, *dwLastIndex);
    } else {
      bFound = firstNamed(tokens[k], Tree::FirstChild(current), current);
    }
    if (!bFound) return FALSE;
  }
  NodePtr = current;
  return TRUE;
}
