/// @file
/// COrnString: the host's wide-character (UTF-16) string with value semantics,
/// in which the document interface takes and returns text.
#pragma once

#include <cstdarg>
#include <string>
#include <utility>
#include <vector>

#include "OrnTypes.h"

/// A wide-character (UTF-16) text held by value: copying copies the characters.
/// Positions and lengths count UTF-16 units. The destructor is not virtual: not
/// meant as a base class.
class ORN_API COrnString {
 public:
  /// The empty text.
  COrnString() = default;
  /// A copy of the NUL-terminated strText; NULL gives the empty text.
  COrnString(LPCTSTR strText);
  /// A copy of the cchLength UTF-16 units at pText, which need no terminator.
  COrnString(const TCHAR *pText, size_t cchLength) : m_strText(pText, cchLength) {}
  /// Takes over the characters of strText, which is left in a valid but
  /// unspecified state.
  explicit COrnString(std::u16string &&strText) noexcept : m_strText(std::move(strText)) {}
  /// A copy of the characters of other.
  COrnString(const COrnString &other) = default;
  /// Takes over the characters of other, which is left in a valid but
  /// unspecified state.
  COrnString(COrnString &&other) noexcept = default;
  /// Releases the text.
  ~COrnString() = default;

  /// Replaces the text by a copy of strText (which may point into this string's
  /// own text); NULL empties it. Returns this string.
  COrnString &operator=(LPCTSTR strText);
  /// Replaces the text by a copy of the characters of other. Returns this string.
  COrnString &operator=(const COrnString &other) = default;
  /// Takes over the characters of other. Returns this string.
  COrnString &operator=(COrnString &&other) noexcept = default;

  /// The NUL-terminated text, never NULL ("" when empty). The string owns it;
  /// it stays valid until the string changes or is destroyed.
  operator LPCTSTR() const { return m_strText.c_str(); }

  /// The number of UTF-16 units, the terminator excluded.
  DWORD GetLength() const { return static_cast<DWORD>(m_strText.size()); }
  /// True when the text is empty.
  bool IsEmpty() const { return m_strText.empty(); }
  /// Makes the text empty.
  void Empty() { m_strText.clear(); }

  /// Replaces the text with the expanded strFormat: %s takes an LPCTSTR (NULL
  /// writes "(null)"), %d a 32-bit integer written as signed decimal, %% writes
  /// a percent sign; any other conversion is kept as written. A NULL format
  /// gives the empty text. Returns the new length in UTF-16 units.
  int Format(LPCTSTR strFormat, ...);
  /// Format with the arguments in args, which the caller started and ends.
  /// Returns the new length in UTF-16 units.
  int FormatV(LPCTSTR strFormat, va_list args);

  /// A new string: this text followed by strText (nothing for NULL); this
  /// string is unchanged.
  COrnString operator+(LPCTSTR strText) const;

  /// The UTF-16 unit at dwPosition (from 0); 0 at or past the end.
  TCHAR GetAt(DWORD dwPosition) const;

  /// Looks for strText at or after position dwStart. Returns nonzero when it
  /// occurs there and stores the position of its first occurrence in
  /// *pdwPosition when pdwPosition is not NULL; returns 0 when it does not
  /// occur, when strText is NULL or when dwStart lies past the end.
  int Find(LPCTSTR strText, DWORD *pdwPosition, DWORD dwStart) const;

  /// Replaces every occurrence of strOld, from left to right, by strNew (NULL
  /// counts as ""); a replacement is not searched again. Returns the number
  /// of occurrences replaced, 0 for a NULL or empty strOld.
  int Replace(LPCTSTR strOld, LPCTSTR strNew);

  /// Compares with strText (NULL counts as "") under Unicode default case
  /// folding. Returns 0 when both texts are equal so, nonzero otherwise; only
  /// zero or nonzero has a meaning.
  int CompareNoCase(LPCTSTR strText) const;

  /// Copies token dwNumber (counted from 1) into strToken and returns nonzero.
  /// Tokens are the non-empty pieces between occurrences of strSeparator: a
  /// leading, trailing or doubled separator makes no token. Returns 0, and
  /// leaves strToken unchanged, when there is no such token, when dwNumber is
  /// 0 or when strSeparator is NULL or empty.
  int GetToken(LPCTSTR strSeparator, COrnString &strToken, DWORD dwNumber) const;
  /// Every token, in order, as GetToken counts them, found in one pass over
  /// the text; empty for a NULL or empty strSeparator. The caller owns the
  /// returned strings.
  std::vector<COrnString> GetTokens(LPCTSTR strSeparator) const;

  /// Replaces the text by a copy of the cchLength UTF-16 units at pText, which
  /// need no terminator.
  void Assign(const TCHAR *pText, size_t cchLength) { m_strText.assign(pText, cchLength); }

  /// The text as UTF-8, up to its first NUL unit; a lone surrogate becomes
  /// U+FFFD. Empty when the UTF-8 form would exceed 2^31-1 bytes.
  std::string ToUtf8() const;
  /// A new string holding the NUL-terminated UTF-8 text pText converted to
  /// UTF-16; invalid bytes become U+FFFD. NULL, and a text over 2^31-1 bytes,
  /// give the empty text.
  static COrnString FromUtf8(const char *pText);

  /// True when both texts hold the same UTF-16 units (letter case counts).
  bool operator==(const COrnString &other) const { return m_strText == other.m_strText; }
  /// True when the texts differ in any UTF-16 unit (letter case counts).
  bool operator!=(const COrnString &other) const { return m_strText != other.m_strText; }

 private:
  // Calls visit(begin, end) for each non-empty piece between separators until
  // it returns false; returns false when a visit stopped the walk.
  template <typename Visit>
  bool ForEachToken(LPCTSTR strSeparator, Visit visit) const;

  std::u16string m_strText;
};
