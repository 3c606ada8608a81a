// The texts of node paths: the XPath expression of an indexed address, the
// same for every engine.
#include <string>

#include "Addressing.h"
#include "Utf8Text.h"

namespace {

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

std::string IndexedXPathExpression(const COrnString &strPath, DWORD dwIndexElement) {
  const COrnString strExpression = XPathExpression(strPath, dwIndexElement);
  const Utf8Text expression(strExpression);
  // The UTF-8 form is as long as the wide one only when both are ASCII, which
  // libxml2 compiles as it is.
  if (static_cast<DWORD>(expression.Length()) == strExpression.GetLength())
    return expression.Text();
  return WithChildAxisBeforeNonAsciiSteps(expression.Text());
}
