// Node addressing: the root element, the slash-path lookup (FindNode) and the
// XPath lookup (GetNode).
#include <string>

#include "OrnXml.h"
#include "Trace.h"
#include "TreeAccess.h"
#include "Utf8Text.h"
#include "XmlHolders.h"

namespace {

constexpr LPCTSTR kFindNodeExit = u"BOOL COrnXml::FindNode(...)";
constexpr LPCTSTR kGetRootExit = u"BOOL COrnXml::GetRoot(...)";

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

}  // namespace

BOOL COrnXml::GetRoot(COrnString &strRootName) {
  TraceScope trace(kGetRootExit, u"BOOL COrnXml::GetRoot(COrnString& strRootName)");
  xmlNodePtr pRoot = nullptr;
  if (!TreeAccess::RootElement(*this, pRoot)) return FALSE;
  xmlCharToString(pRoot->name, strRootName);
  return TRUE;
}

BOOL COrnXml::GetRoot(xmlNodePtr &Root) {
  TraceScope trace(kGetRootExit, u"BOOL COrnXml::GetRoot(xmlNodePtr& Root)");
  return TreeAccess::RootElement(*this, Root);
}

BOOL COrnXml::FindNode(COrnString strNodeName, xmlNodePtr &NodePtr) {
  TraceScope trace(kFindNodeExit,
                   u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr& NodePtr)",
                   static_cast<LPCTSTR>(strNodeName));
  return TreeAccess::FollowSlashPath(*this, strNodeName, NodePtr, std::nullopt);
}

BOOL COrnXml::FindNode(COrnString strNodeName, xmlNodePtr &NodePtr, DWORD dwIndexElement) {
  TraceScope trace(kFindNodeExit,
                   u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr& NodePtr, "
                   u"DWORD dwIndexElement = %d)",
                   static_cast<LPCTSTR>(strNodeName), dwIndexElement);
  return TreeAccess::FollowSlashPath(*this, strNodeName, NodePtr, dwIndexElement);
}

BOOL COrnXml::FindNode(COrnString strNodeName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr) {
  TraceScope trace(kFindNodeExit,
                   u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr NodeStart, "
                   u"xmlNodePtr& NodePtr)",
                   static_cast<LPCTSTR>(strNodeName));
  if (!m_bOpen) {
    COrnLog::GetInstance()->AddError(u"COrnXml::FindNode m_bOpen = FALSE No XML Document open");
    return FALSE;
  }
  for (xmlNodePtr pNode = NodeStart; pNode != nullptr; pNode = pNode->next) {
    if (pNode->type == XML_ELEMENT_NODE && TreeAccess::NameMatches(pNode->name, strNodeName)) {
      NodePtr = pNode;
      return TRUE;
    }
  }
  return FALSE;
}

// Counts the element children of NodeStart in document order, whatever
// stands between them.
BOOL COrnXml::FindNode(COrnString strNodeName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr,
                       DWORD dwIndex) {
  TraceScope trace(kFindNodeExit,
                   u"BOOL COrnXml::FindNode(COrnString strNodeName = %s, xmlNodePtr NodeStart, "
                   u"xmlNodePtr& NodePtr, DWORD dwIndex = %d)",
                   static_cast<LPCTSTR>(strNodeName), dwIndex);
  if (!m_bOpen || NodeStart == nullptr || dwIndex == 0) return FALSE;
  for (xmlNodePtr pNode = NodeStart->children; pNode != nullptr; pNode = pNode->next) {
    if (pNode->type == XML_ELEMENT_NODE && TreeAccess::NameMatches(pNode->name, strNodeName) &&
        --dwIndex == 0) {
      NodePtr = pNode;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL COrnXml::GetNode(COrnString strNodePath, DWORD dwIndexElement, xmlNodePtr &NodePtr) {
  if (!m_bOpen) {
    COrnLog::GetInstance()->AddError(u"COrnXml::GetNode m_bOpen = FALSE No XML Document open");
    return FALSE;
  }
  const COrnString strExpression = XPathExpression(std::move(strNodePath), dwIndexElement);
  const Utf8Text expression(strExpression);
  // The UTF-8 form is as long as the wide one only when both are ASCII, which
  // libxml2 compiles as it is.
  const std::string rewritten =
      static_cast<DWORD>(expression.Length()) == strExpression.GetLength()
          ? std::string()
          : WithChildAxisBeforeNonAsciiSteps(expression.Text());
  const xmlChar *pExpression = rewritten.empty() ? expression.Xml() : XmlText(rewritten);
  xmlXPathInit();
  const XmlXPathContextHolder context(xmlXPathNewContext(m_Document));
  if (!context) return FALSE;
  const XmlXPathObjectHolder result(xmlXPathEvalExpression(pExpression, context.get()));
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
