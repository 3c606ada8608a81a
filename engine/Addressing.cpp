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
#include "Trace.h"
#include "Utf8Text.h"
#include "XmlHolders.h"

namespace {

constexpr LPCTSTR kGetRootExit = u"BOOL COrnXml::GetRoot(...)";
constexpr LPCTSTR kGetRootNodeEntry = u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)";
constexpr LPCTSTR kGetRootNameEntry = u"BOOL COrnXml::GetRoot(COrnString& strRootName)";
constexpr LPCTSTR kGetRootNotOpen = u"COrnXml::GetRoot m_bOpen = FALSE No XML Document open";
constexpr LPCTSTR kFindNodeExit = u"BOOL COrnXml::FindNode(...)";
constexpr LPCTSTR kFindPathEntry =
    u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr& NodePtr)";
constexpr LPCTSTR kFindPathIndexedEntry =
    u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr& NodePtr, DWORD "
    u"dwIndexElement = %d)";
constexpr LPCTSTR kFindSiblingEntry =
    u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr NodeStart, xmlNodePtr& "
    u"NodePtr)";
constexpr LPCTSTR kFindChildEntry =
    u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr NodeStart, xmlNodePtr& "
    u"NodePtr, DWORD dwIndex = %d)";
constexpr LPCTSTR kFindNodeNotOpen = u"COrnXml::FindNode m_bOpen = FALSE No XML Document open";
constexpr LPCTSTR kGetNodeNotOpen = u"COrnXml::GetNode m_bOpen = FALSE No XML Document open";

char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c; }

// The XPath expression for a location path and an element index: the index as
// a predicate behind the path, or in place of the XPATH_INDEX placeholder.
COrnString XPathExpression(const COrnString &strPath, DWORD dwIndexElement) {
  // The index is written as a signed number: above 2147483647 it selects nothing.
  const std::string digits = std::to_string(static_cast<int>(dwIndexElement));
  const std::u16string index(digits.begin(), digits.end());
  // Built by appending, since deep paths are long.
  std::u16string expression;
  expression.reserve(strPath.GetLength() + index.size() + 3);
  if (strPath.GetAt(0) != u'/') expression += u'/';
  expression += static_cast<LPCTSTR>(strPath);
  if (!strPath.Find(u"XPATH_INDEX", nullptr, 0)) {
    expression += u'[';
    expression += index;
    expression += u']';
    return COrnString(std::move(expression));
  }
  COrnString strExpression(std::move(expression));
  if (dwIndexElement == 1)
    strExpression.Replace(u"[XPATH_INDEX]", u"");
  else
    strExpression.Replace(u"XPATH_INDEX", index.c_str());
  return strExpression;
}

bool IsXPathBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True when the character at text[at] follows a "/" that is not half of a
// "//", with blanks at most between them.
bool FollowsSingleSlash(const std::string &text, size_t at) {
  while (at > 0 && IsXPathBlank(text[at - 1])) --at;
  return at > 0 && text[at - 1] == '/' && (at == 1 || text[at - 2] != '/');
}

// libxml2 2.9 ends a location path at a "/" whose next character is not an
// ASCII letter, "_", ".", "@" or "*", so "/Ρίζα[1]" does not compile. A step
// whose name begins with another letter is written with its axis instead,
// "/child::Ρίζα[1]", which selects the same nodes. Literals stay as they are.
// The expression is UTF-8: a byte from 0x80 on that follows "/" begins a
// character.
std::string WithChildAxisBeforeNonAsciiSteps(const std::string &strExpression) {
  std::string result;
  result.reserve(strExpression.size() + 16);
  char quote = 0;
  for (const char c : strExpression) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (static_cast<unsigned char>(c) >= 0x80 && FollowsSingleSlash(result, result.size())) {
      result += "child::";
    }
    result += c;
  }
  return result;
}

// The root element of the open document; FALSE, with GetRoot's error line,
// when it has none.
BOOL RootElement(xmlDocPtr pDocument, xmlNodePtr &Root) {
  Root = xmlDocGetRootElement(pDocument);
  if (Root != nullptr) return TRUE;
  COrnLog::GetInstance()->AddError(u"COrnXml::GetRoot xmlDocGetRootElement FAILED");
  return FALSE;
}

// The first element named strName among NodeStart and its following siblings.
BOOL FirstElementNamed(const COrnString &strName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr) {
  for (xmlNodePtr pNode = NodeStart; pNode != nullptr; pNode = pNode->next) {
    if (pNode->type == XML_ELEMENT_NODE && NameMatches(pNode->name, strName)) {
      NodePtr = pNode;
      return TRUE;
    }
  }
  return FALSE;
}

// The dwIndex-th child element of NodeStart named strName, counted in
// document order whatever stands between them.
BOOL NthChildElementNamed(const COrnString &strName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr,
                          DWORD dwIndex) {
  if (NodeStart == nullptr || dwIndex == 0) return FALSE;
  for (xmlNodePtr pNode = NodeStart->children; pNode != nullptr; pNode = pNode->next) {
    if (pNode->type == XML_ELEMENT_NODE && NameMatches(pNode->name, strName) && --dwIndex == 0) {
      NodePtr = pNode;
      return TRUE;
    }
  }
  return FALSE;
}

// The steps of the walk, each traced as the lookup form it stands for.
BOOL RootElementStep(xmlDocPtr pDocument, xmlNodePtr &Root) {
  TraceScope trace(kGetRootExit, kGetRootNodeEntry);
  return RootElement(pDocument, Root);
}

BOOL FirstElementStep(const COrnString &strName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr) {
  TraceScope trace(kFindNodeExit, kFindSiblingEntry, static_cast<LPCTSTR>(strName));
  return FirstElementNamed(strName, NodeStart, NodePtr);
}

BOOL NthChildElementStep(const COrnString &strName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr,
                         DWORD dwIndex) {
  TraceScope trace(kFindNodeExit, kFindChildEntry, static_cast<LPCTSTR>(strName), dwIndex);
  return NthChildElementNamed(strName, NodeStart, NodePtr, dwIndex);
}

// The walk of both slash-path forms, after their entry line: the root, then
// every token the first child element of that name; with dwLastIndex the last
// token of two or more is counted among the children instead.
BOOL FollowSlashPath(xmlDocPtr pDocument, const COrnString &strPath, xmlNodePtr &NodePtr,
                     std::optional<DWORD> dwLastIndex) {
  xmlNodePtr pCurrent = nullptr;
  if (!RootElementStep(pDocument, pCurrent)) return FALSE;
  if (!strPath.Find(u"/", nullptr, 0)) {  // no "/": the root, whatever the text
    NodePtr = pCurrent;
    return TRUE;
  }
  // Token 1 can only be the root element itself; a path needs a second one.
  const std::vector<COrnString> tokens = strPath.GetTokens(u"/");
  const COrnString strFirst = tokens.empty() ? COrnString() : tokens[0];
  if (!FirstElementStep(strFirst, pCurrent, pCurrent) || tokens.size() < 2) return FALSE;
  for (size_t k = 1; k < tokens.size(); ++k) {
    const bool bLast = k + 1 == tokens.size();
    const BOOL bFound = bLast && dwLastIndex
                            ? NthChildElementStep(tokens[k], pCurrent, pCurrent, *dwLastIndex)
                            : FirstElementStep(tokens[k], pCurrent->children, pCurrent);
    if (!bFound) return FALSE;
  }
  NodePtr = pCurrent;
  return TRUE;
}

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

std::string IndexedXPathExpression(const COrnString &strPath, DWORD dwIndexElement) {
  const COrnString strExpression = XPathExpression(strPath, dwIndexElement);
  const Utf8Text expression(strExpression);
  // The UTF-8 form is as long as the wide one only when both are ASCII, which
  // libxml2 compiles as it is.
  if (static_cast<DWORD>(expression.Length()) == strExpression.GetLength())
    return expression.Text();
  return WithChildAxisBeforeNonAsciiSteps(expression.Text());
}

// Names are nearly always ASCII: compare them in place, and convert only when
// either side holds another character, where case folding may join texts of
// different lengths.
bool NameMatches(const xmlChar *pName, const COrnString &strName) {
  if (pName == nullptr) return false;
  LPCTSTR pWanted = strName;
  for (size_t i = 0;; ++i) {
    const xmlChar c = pName[i];
    const char16_t w = pWanted[i];
    if (c == w && c < 0x80) {
      if (c == 0) return true;
      continue;
    }
    if (c >= 0x80 || w >= 0x80) break;
    if (AsciiLower(c) != AsciiLower(w)) return false;
  }
  COrnString strCandidate;
  XmlTextToString(pName, strCandidate);
  return strCandidate.CompareNoCase(strName) == 0;
}

bool LocateElement(xmlDocPtr pDocument, const NodeAddress &address, xmlNodePtr &pElement) {
  COrnString strPath(address.strPath);
  if (address.bIndexed)
    return SelectElement(pDocument, std::move(strPath), address.dwIndexElement, pElement);
  TraceScope trace(kFindNodeExit, kFindPathEntry, static_cast<LPCTSTR>(strPath));
  return FollowSlashPath(pDocument, strPath, pElement, std::nullopt);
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
  return pDocument != nullptr && FollowSlashPath(pDocument, strNodeName, NodePtr, std::nullopt);
}

BOOL COrnXml::FindNode(COrnString strNodeName, xmlNodePtr &NodePtr, DWORD dwIndexElement) {
  TraceScope trace(kFindNodeExit, kFindPathIndexedEntry, static_cast<LPCTSTR>(strNodeName),
                   dwIndexElement);
  const xmlDocPtr pDocument = EngineAccess::OpenDocument(*this, kFindNodeNotOpen);
  return pDocument != nullptr && FollowSlashPath(pDocument, strNodeName, NodePtr, dwIndexElement);
}

BOOL COrnXml::FindNode(COrnString strNodeName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr) {
  TraceScope trace(kFindNodeExit, kFindSiblingEntry, static_cast<LPCTSTR>(strNodeName));
  return EngineAccess::OpenDocument(*this, kFindNodeNotOpen) != nullptr &&
         FirstElementNamed(strNodeName, NodeStart, NodePtr);
}

// Without a document it fails without an error line of its own.
BOOL COrnXml::FindNode(COrnString strNodeName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr,
                       DWORD dwIndex) {
  TraceScope trace(kFindNodeExit, kFindChildEntry, static_cast<LPCTSTR>(strNodeName), dwIndex);
  return m_bOpen && NthChildElementNamed(strNodeName, NodeStart, NodePtr, dwIndex);
}

BOOL COrnXml::GetNode(COrnString strNodePath, DWORD dwIndexElement, xmlNodePtr &NodePtr) {
  const xmlDocPtr pDocument = EngineAccess::OpenDocument(*this, kGetNodeNotOpen);
  return pDocument != nullptr &&
         SelectElement(pDocument, std::move(strNodePath), dwIndexElement, NodePtr);
}
