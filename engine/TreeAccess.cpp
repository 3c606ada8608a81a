/*
 * Implements the steps that the libxml2 engine's operations share: finding the root, walking a
 * slash path, matching names ignoring case, reading an attribute's name and value, and the checks
 * run before an element is read or changed. Reach runs in a fixed order: the open check with the
 * caller's error text, then a NULL path check, then Accepts on every argument, and only then the
 * lookup. The indexed form looks up through GetNode and the slash form through FindNode.
 * FollowSlashPath and Reach both call back into COrnXml's GetRoot, FindNode and GetNode, so they
 * need an open document.
 */
#include "TreeAccess.h"

#include <string>
#include <vector>

#include "XmlHolders.h"
#include "XmlNames.h"

namespace {

// Folds only A to Z; every other unit passes unchanged, so NameMatches calls it only after ruling
// out units of 0x80 and above.
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c; }

}  // namespace

BOOL TreeAccess::RootElement(COrnXml &xml, xmlNodePtr &Root) {
  if (!xml.m_bOpen) {
    COrnLog::GetInstance()->AddError(u"COrnXml::GetRoot m_bOpen = FALSE No XML Document open");
    return FALSE;
  }
  Root = xmlDocGetRootElement(xml.m_Document);
  if (Root == nullptr) {
    COrnLog::GetInstance()->AddError(u"COrnXml::GetRoot xmlDocGetRootElement FAILED");
    return FALSE;
  }
  return TRUE;
}

BOOL TreeAccess::FollowSlashPath(COrnXml &xml, const COrnString &strPath, xmlNodePtr &NodePtr,
                                 std::optional<DWORD> dwLastIndex) {
  if (!xml.m_bOpen) {
    COrnLog::GetInstance()->AddError(u"COrnXml::FindNode m_bOpen = FALSE No XML Document open");
    return FALSE;
  }
  xmlNodePtr pCurrent = nullptr;
  if (!xml.GetRoot(pCurrent)) return FALSE;
  if (!strPath.Find(u"/", nullptr, 0)) {  // no "/": the root, whatever the text
    NodePtr = pCurrent;
    return TRUE;
  }
  // Token 1 can only be the root element itself; a path needs a second one.
  std::vector<COrnString> tokens = strPath.GetTokens(u"/");
  COrnString strFirst = tokens.empty() ? COrnString() : std::move(tokens[0]);
  if (!xml.FindNode(std::move(strFirst), pCurrent, pCurrent) || tokens.size() < 2) return FALSE;
  for (size_t k = 1; k < tokens.size(); ++k) {
    const bool bLast = k + 1 == tokens.size();
    // Only the last token takes the index; every earlier token searches from the current element's
    // first child and replaces pCurrent, so each step descends one level.
    const BOOL bFound = bLast && dwLastIndex
                            ? xml.FindNode(std::move(tokens[k]), pCurrent, pCurrent, *dwLastIndex)
                            : xml.FindNode(std::move(tokens[k]), pCurrent->children, pCurrent);
    if (!bFound) return FALSE;
  }
  // NodePtr is written only on success; on any failure it keeps the value it had.
  NodePtr = pCurrent;
  return TRUE;
}

// Names are nearly always ASCII: compare them in place, and convert only when
// either side holds another character, where case folding may join texts of
// different lengths.
bool TreeAccess::NameMatches(const xmlChar *pName, const COrnString &strName) {
  if (pName == nullptr) return false;
  LPCTSTR pWanted = strName;
  // Walks both texts in step until one of three things happens: a shared terminator (true), an
  // ASCII pair that differs after folding (false), or a unit of 0x80 or above on either side,
  // which falls through to the full conversion. Example: "Item" against u"ITEM" folds every pair
  // equal and returns true at the common terminator.
  for (size_t i = 0;; ++i) {
    const xmlChar c = pName[i];
    const char16_t w = pWanted[i];
    if (c == w && c < 0x80) {
      if (c == 0) return true;
      continue;
    }
    // Breaks rather than failing: a UTF-8 byte and a UTF-16 unit of one non-ASCII character differ
    // even when the texts are equal.
    if (c >= 0x80 || w >= 0x80) break;
    if (AsciiLower(c) != AsciiLower(w)) return false;
  }
  COrnString strCandidate;
  COrnXml::xmlCharToString(pName, strCandidate);
  return strCandidate.CompareNoCase(strName) == 0;
}

void TreeAccess::AttributeName(xmlAttrPtr pAttribute, COrnString &strName) {
  const xmlNsPtr pNamespace = pAttribute->ns;
  if (pNamespace == nullptr || pNamespace->prefix == nullptr) {
    COrnXml::xmlCharToString(pAttribute->name, strName);
    return;
  }
  // The prefix and local name are joined as UTF-8 bytes, so one conversion gives the qualified
  // name; prefix "x" and name "lang" give "x:lang".
  const std::string qualified = std::string(reinterpret_cast<const char *>(pNamespace->prefix)) +
                                ":" + reinterpret_cast<const char *>(pAttribute->name);
  COrnXml::xmlCharToString(reinterpret_cast<const xmlChar *>(qualified.c_str()), strName);
}

void TreeAccess::AttributeValue(xmlAttrPtr pAttribute, COrnString &strValue) {
  const xmlNodePtr pChild = pAttribute->children;
  if (pChild == nullptr) {
    strValue.Empty();
  } else if (pChild->next == nullptr && pChild->type == XML_TEXT_NODE) {
    COrnXml::xmlCharToString(pChild->content, strValue);
  } else {
    const XmlCharHolder value(xmlNodeListGetString(pAttribute->doc, pChild, 1));
    COrnXml::xmlCharToString(value.get(), strValue);
  }
}

bool TreeAccess::Accepts(const ChangeArgument &argument) {
  // A NULL text is refused for every kind. A Lookup text is otherwise accepted whatever it holds.
  if (argument.strText == nullptr) return false;
  switch (argument.eKind) {
    case ArgumentKind::NewName:
      return IsXmlQualifiedName(argument.strText);
    case ArgumentKind::Content:
      return HoldsOnlyXmlChars(argument.strText);
    case ArgumentKind::Lookup:
      break;
  }
  return true;
}

bool TreeAccess::Reach(COrnXml &xml, LPCTSTR strNotOpenError, const NodeAddress &address,
                       std::initializer_list<ChangeArgument> arguments, xmlNodePtr &pElement) {
  if (!xml.m_bOpen) {
    COrnLog::GetInstance()->AddError(strNotOpenError);
    return false;
  }
  // A NULL path fails without an error line, unlike the not-open case.
  if (address.strPath == nullptr) return false;
  // Arguments are checked before the lookup, so a refused argument fails without touching the
  // tree.
  for (const ChangeArgument &argument : arguments)
    if (!Accepts(argument)) return false;
  COrnString strPath(address.strPath);
  return address.bIndexed ? xml.GetNode(std::move(strPath), address.dwIndexElement, pElement)
                          : xml.FindNode(std::move(strPath), pElement);
}
