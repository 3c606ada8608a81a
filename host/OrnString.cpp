#include "OrnString.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>

#include "OrnTextConversion.h"

namespace {

size_t TextLength(LPCTSTR strText) { return std::char_traits<TCHAR>::length(strText); }

bool IsAscii(LPCTSTR strText, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (strText[i] >= 0x80) return false;
  return true;
}

TCHAR AsciiLower(TCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<TCHAR>(c + 32) : c; }

void AppendDecimal(std::u16string &out, int32_t value) {
  char digits[16];
  const int n = snprintf(digits, sizeof digits, "%d", value);
  out.append(digits, digits + n);
}

}  // namespace

COrnString::COrnString(LPCTSTR strText) {
  if (strText != nullptr) m_strText = strText;
}

COrnString &COrnString::operator=(LPCTSTR strText) {
  if (strText == nullptr)
    m_strText.clear();
  else
    m_strText = strText;  // std::u16string handles a text that overlaps its own
  return *this;
}

int COrnString::Format(LPCTSTR strFormat, ...) {
  va_list args;
  va_start(args, strFormat);
  const int result = FormatV(strFormat, args);
  va_end(args);
  return result;
}

int COrnString::FormatV(LPCTSTR strFormat, va_list args) {
  std::u16string out;
  if (strFormat != nullptr) {
    for (LPCTSTR p = strFormat; *p != 0; ++p) {
      if (*p != u'%' || p[1] == 0) {
        out.push_back(*p);
        continue;
      }
      switch (*++p) {
        case u's': {
          LPCTSTR strArg = va_arg(args, LPCTSTR);
          out.append(strArg != nullptr ? strArg : u"(null)");
          break;
        }
        case u'd':
          AppendDecimal(out, va_arg(args, int32_t));
          break;
        case u'%':
          out.push_back(u'%');
          break;
        default:  // an unknown conversion is kept as written
          out.push_back(u'%');
          out.push_back(*p);
          break;
      }
    }
  }
  m_strText.swap(out);
  return static_cast<int>(m_strText.size());
}

COrnString COrnString::operator+(LPCTSTR strText) const {
  COrnString result(*this);
  if (strText != nullptr) result.m_strText.append(strText);
  return result;
}

TCHAR COrnString::GetAt(DWORD dwPosition) const {
  return dwPosition < m_strText.size() ? m_strText[dwPosition] : 0;
}

int COrnString::Find(LPCTSTR strText, DWORD *pdwPosition, DWORD dwStart) const {
  if (strText == nullptr || dwStart > m_strText.size()) return 0;
  const size_t position = m_strText.find(strText, dwStart);
  if (position == std::u16string::npos) return 0;
  if (pdwPosition != nullptr) *pdwPosition = static_cast<DWORD>(position);
  return 1;
}

int COrnString::Replace(LPCTSTR strOld, LPCTSTR strNew) {
  if (strOld == nullptr || strOld[0] == 0) return 0;
  const size_t oldLength = TextLength(strOld);
  const std::u16string replacement = strNew != nullptr ? strNew : u"";
  int count = 0;
  for (size_t at = m_strText.find(strOld); at != std::u16string::npos;
       at = m_strText.find(strOld, at + replacement.size())) {
    m_strText.replace(at, oldLength, replacement);
    ++count;
  }
  return count;
}

int COrnString::CompareNoCase(LPCTSTR strText) const {
  if (strText == nullptr) strText = u"";
  const size_t length = TextLength(strText);
  if (IsAscii(strText, length) && IsAscii(m_strText.c_str(), m_strText.size())) {
    if (length != m_strText.size()) return 1;
    for (size_t i = 0; i < length; ++i)
      if (AsciiLower(strText[i]) != AsciiLower(m_strText[i])) return 1;
    return 0;
  }
  UErrorCode status = U_ZERO_ERROR;
  const int32_t order = u_strCaseCompare(m_strText.c_str(), static_cast<int32_t>(m_strText.size()),
                                         strText, static_cast<int32_t>(length),
                                         U_FOLD_CASE_DEFAULT, &status);
  return U_SUCCESS(status) ? order : 1;
}

int COrnString::GetToken(LPCTSTR strSeparator, COrnString &strToken, DWORD dwNumber) const {
  if (dwNumber == 0) return 0;
  DWORD found = 0;
  return ForEachToken(strSeparator, [&](size_t begin, size_t end) {
           if (++found != dwNumber) return true;
           strToken.m_strText.assign(m_strText, begin, end - begin);
           return false;
         })
             ? 0
             : 1;
}

std::vector<COrnString> COrnString::GetTokens(LPCTSTR strSeparator) const {
  std::vector<COrnString> tokens;
  if (strSeparator != nullptr && strSeparator[0] != 0)  // at most one more than separators
    tokens.reserve(1 + std::count(m_strText.begin(), m_strText.end(), strSeparator[0]));
  ForEachToken(strSeparator, [&](size_t begin, size_t end) {
    tokens.emplace_back(m_strText.substr(begin, end - begin));
    return true;
  });
  return tokens;
}

template <typename Visit>
bool COrnString::ForEachToken(LPCTSTR strSeparator, Visit visit) const {
  if (strSeparator == nullptr || strSeparator[0] == 0) return true;
  const size_t separatorLength = TextLength(strSeparator);
  for (size_t begin = 0; begin <= m_strText.size();) {
    size_t end = separatorLength == 1 ? m_strText.find(strSeparator[0], begin)
                                      : m_strText.find(strSeparator, begin, separatorLength);
    if (end == std::u16string::npos) end = m_strText.size();
    if (end > begin && !visit(begin, end)) return false;
    begin = end + separatorLength;
  }
  return true;
}

std::string COrnString::ToUtf8() const { return WideToUtf8(m_strText.c_str()); }

COrnString COrnString::FromUtf8(const char *pText) {
  return COrnString(Utf8ToWide(pText));
}
