// Node addressing: the root element (GetRoot), the slash-path walk and its
// steps (FindNode), the XPath lookup (GetNode) and the name comparison they
// share. Each lookup form traces itself and tests for an open document under
// its own name; within an operation, or within the walk of another form, the
// document was tested already and the lookup runs without the test.
#include "Addressing.h"

#include <optional>
#include <string>
#include <vector>

#include "EngineAccess.h"
#include "OrnXml.h"
#include "SlashPath.h"
#include "Trace.h"
#include "Utf8Text.h"
#include "XmlHolders.h"

namespace {

// The root element of the open document; FALSE, with GetRoot's error line,
// when it has none.
BOOL RootElement(xmlDocPtr pDocument, xmlNodePtr &Root) {
  Root = xmlDocGetRootElement(pDocument);
  if (Root != nullptr) return TRUE;
  COrnLog::GetInstance()->AddError(kGetRootFailed);
  return FALSE;
}

// The libxml2 tree as the slash-path walk sees it.
struct LibxmlTree {
  using Node = xmlNodePtr;
  static BOOL Root(xmlDocPtr pDocument, xmlNodePtr &Root) { return RootElement(pDocument, Root); }
  static xmlNodePtr FirstChild(xmlNodePtr pNode) { return pNode->children; }
  static xmlNodePtr Next(xmlNodePtr pNode) { return pNode->next; }
  static bool IsNull(xmlNodePtr pNode) { return pNode == nullptr; }
  static bool IsElementNamed(xmlNodePtr pNode, const WantedName &wanted) {
    return pNode->type == XML_ELEMENT_NODE && wanted.Matches(pNode->name);
  }
};

// The first element that the XPath location path selects with the index.
BOOL SelectElement(xmlDocPtr pDocument, COrnString strNodePath, DWORD dwIndexElement,
                   xmlNodePtr &NodePtr) {
  const std::string expression = IndexedXPathExpression(strNodePath, dwIndexElement);
  const XmlXPathContextHolder context(xmlXPathNewContext(pDocument));
  if (!context) return FALSE;
  const XmlXPathObjectHolder result(xmlXPathEvalExpression(XmlText(expression), context.get()));
  if (!result || result->type != XPATH_NODESET || result->nodesetval == nullptr) return FALSE;
  const xmlNodeSetPtr pNodes = result->nodesetval;
  for (int i = 0; i < pNodes->nodeNr; ++i) {
    if (pNodes->nodeTab[i]->type == XML_ELEMENT_NODE) {
      NodePtr = pNodes->nodeTab[i];
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

bool LocateElement(xmlDocPtr pDocument, const NodeAddress &address, xmlNodePtr &pElement) {
  COrnString strPath(address.strPath);
  if (address.bIndexed)
    return SelectElement(pDocument, std::move(strPath), address.dwIndexElement, pElement);
  TraceScope trace(kFindNodeExit, kFindPathEntry, static_cast<LPCTSTR>(strPath));
  return FollowSlashPath<LibxmlTree>(pDocument, strPath, pElement, std::nullopt);
}

BOOL COrnXml::GetRoot(COrnString &strRootName) {
  TraceScope trace(kGetRootExit, kGetRootNameEntry);
  const xmlDocPtr pDocument = EngineAccess::OpenDocument(*this, kGetRootNotOpen);
  xmlNodePtr pRoot = nullptr;
  if (pDocument == nullptr || !RootElement(pDocument, pRoot)) return FALSE;
  xmlCharToString(pRoot->name, strRootName);
  return TRUE;
}

BOOL COrnXml::GetRoot(xmlNodePtr &Root) {
  TraceScope trace(kGetRootExit, kGetRootNodeEntry);
  const xmlDocPtr pDocument = EngineAccess::OpenDocument(*this, kGetRootNotOpen);
  return pDocument != nullptr && RootElement(pDocument, Root);
}

BOOL COrnXml::FindNode(COrnString strNodeName, xmlNodePtr &NodePtr) {
  TraceScope trace(kFindNodeExit, kFindPathEntry, static_cast<LPCTSTR>(strNodeName));
  const xmlDocPtr pDocument = EngineAccess::OpenDocument(*this, kFindNodeNotOpen);
  return pDocument != nullptr && FollowSlashPath<LibxmlTree>(pDocument, strNodeName, NodePtr, std::nullopt);
}

BOOL COrnXml::FindNode(COrnString strNodeName, xmlNodePtr &NodePtr, DWORD dwIndexElement) {
  TraceScope trace(kFindNodeExit, kFindPathIndexedEntry, static_cast<LPCTSTR>(strNodeName),
                   dwIndexElement);
  const xmlDocPtr pDocument = EngineAccess::OpenDocument(*this, kFindNodeNotOpen);
  return pDocument != nullptr && FollowSlashPath<LibxmlTree>(pDocument, strNodeName, NodePtr, dwIndexElement);
}

BOOL COrnXml::FindNode(COrnString strNodeName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr) {
  TraceScope trace(kFindNodeExit, kFindSiblingEntry, static_cast<LPCTSTR>(strNodeName));
  return EngineAccess::OpenDocument(*this, kFindNodeNotOpen) != nullptr &&
         FirstElementNamed<LibxmlTree>(strNodeName, NodeStart, NodePtr);
}

// Without a document it fails without an error line of its own.
BOOL COrnXml::FindNode(COrnString strNodeName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr,
                       DWORD dwIndex) {
  TraceScope trace(kFindNodeExit, kFindChildEntry, static_cast<LPCTSTR>(strNodeName), dwIndex);
  return m_bOpen && NthChildElementNamed<LibxmlTree>(strNodeName, NodeStart, NodePtr, dwIndex);
}

BOOL COrnXml::GetNode(COrnString strNodePath, DWORD dwIndexElement, xmlNodePtr &NodePtr) {
  const xmlDocPtr pDocument = EngineAccess::OpenDocument(*this, kGetNodeNotOpen);
  return pDocument != nullptr &&
         SelectElement(pDocument, std::move(strNodePath), dwIndexElement, NodePtr);
}
