// COrnString: the host's wide-character string with value semantics.
#pragma once

#include <cstdarg>
#include <string>
#include <utility>
#include <vector>

#include "OrnTypes.h"

class ORN_API COrnString {
 public:
  COrnString() = default;
  // Copies the text; NULL gives the empty text.
  COrnString(LPCTSTR strText);
  // Takes over the characters of strText.
  explicit COrnString(std::u16string &&strText) noexcept : m_strText(std::move(strText)) {}
  COrnString(const COrnString &other) = default;
  COrnString(COrnString &&other) noexcept = default;
  ~COrnString() = default;

  COrnString &operator=(LPCTSTR strText);
  COrnString &operator=(const COrnString &other) = default;
  COrnString &operator=(COrnString &&other) noexcept = default;

  // The NUL-terminated text, never NULL; valid until the string changes or dies.
  operator LPCTSTR() const { return m_strText.c_str(); }

  // Number of characters, the terminator excluded.
  DWORD GetLength() const { return static_cast<DWORD>(m_strText.size()); }
  bool IsEmpty() const { return m_strText.empty(); }
  void Empty() { m_strText.clear(); }

  // Replaces the text with the expanded format: %s takes an LPCTSTR (NULL writes
  // "(null)"), %d a 32-bit integer as signed decimal, %% a percent sign.
  int Format(LPCTSTR strFormat, ...);
  int FormatV(LPCTSTR strFormat, va_list args);

  // The text followed by strText; this string is unchanged.
  COrnString operator+(LPCTSTR strText) const;

  // The character at dwPosition; 0 at or past the end.
  TCHAR GetAt(DWORD dwPosition) const;

  // Nonzero when strText occurs at or after dwStart; its position goes to
  // pdwPosition when that is not NULL.
  int Find(LPCTSTR strText, DWORD *pdwPosition, DWORD dwStart) const;

  // Replaces every occurrence of strOld by strNew; returns the number replaced.
  int Replace(LPCTSTR strOld, LPCTSTR strNew);

  // 0 when both texts are equal under Unicode case folding, nonzero otherwise.
  int CompareNoCase(LPCTSTR strText) const;

  // Copies token dwNumber (counted from 1) of the pieces between strSeparator
  // into strToken and returns nonzero; empty pieces are skipped. 0 when there
  // is no such token.
  int GetToken(LPCTSTR strSeparator, COrnString &strToken, DWORD dwNumber) const;
  // Every token, in order, as GetToken counts them; one pass over the text.
  std::vector<COrnString> GetTokens(LPCTSTR strSeparator) const;

  // Replaces the text by the cchLength units at pText.
  void Assign(const TCHAR *pText, size_t cchLength) { m_strText.assign(pText, cchLength); }

  // The text as UTF-8, and a string made from UTF-8 (invalid bytes become U+FFFD).
  std::string ToUtf8() const;
  static COrnString FromUtf8(const char *pText);

  bool operator==(const COrnString &other) const { return m_strText == other.m_strText; }
  bool operator!=(const COrnString &other) const { return m_strText != other.m_strText; }

 private:
  // Calls visit(begin, end) for each non-empty piece between separators until
  // it returns false; returns false when a visit stopped the walk.
  template <typename Visit>
  bool ForEachToken(LPCTSTR strSeparator, Visit visit) const;

  std::u16string m_strText;
};
