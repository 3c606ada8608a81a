/// @file
/// COrnString: the host's wide-character (UTF-16) string with value semantics,
/// in which the document interface takes and returns text.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OrnTypes.h"

/// A wide-character (UTF-16) text held by value: copying copies the characters.
/// Positions and lengths count UTF-16 units. A text of up to fifteen units is
/// held inside the string itself, without an allocation of its own. A text
/// holds at most 2^32-2 units; a longer one fails as memory exhaustion does.
/// The destructor is not virtual: not meant as a base class.
class ORN_API COrnString {
 public:
  /// The empty text.
  COrnString() noexcept { m_Inline[0] = 0; }
  /// A copy of the NUL-terminated strText; NULL gives the empty text.
  COrnString(LPCTSTR strText);
  /// A copy of the characters of strText.
  explicit COrnString(const std::u16string &strText);
  /// A copy of the characters of other.
  COrnString(const COrnString &other) : m_cchLength(other.m_cchLength) {
    if (other.HoldsInline()) {
      std::memcpy(m_Inline, other.m_Inline, sizeof m_Inline);
    } else {
      SetLength(0);
      Assign(other.m_pText, other.m_cchLength);
    }
  }
  /// Takes over the characters of other, which is left in a valid but
  /// unspecified state.
  COrnString(COrnString &&other) noexcept;
  /// Releases the text.
  ~COrnString() {
    if (!HoldsInline()) ReleaseRoom();
  }

  /// Replaces the text by a copy of strText (which may point into this string's
  /// own text); NULL empties it. Returns this string.
  COrnString &operator=(LPCTSTR strText);
  /// Replaces the text by a copy of the characters of other. Returns this string.
  COrnString &operator=(const COrnString &other) {
    if (HoldsInline() && other.HoldsInline()) {
      // Both inline: the whole inline room at once, cheaper than its length.
      if (this != &other) std::memcpy(m_Inline, other.m_Inline, sizeof m_Inline);
      m_cchLength = other.m_cchLength;
    } else {
      Assign(other.m_pText, other.m_cchLength);
    }
    return *this;
  }
  /// Takes over the characters of other. Returns this string.
  COrnString &operator=(COrnString &&other) noexcept;

  /// The NUL-terminated text, never NULL ("" when empty). The string owns it;
  /// it stays valid until the string changes or is destroyed.
  operator LPCTSTR() const { return m_pText; }

  /// The number of UTF-16 units, the terminator excluded.
  DWORD GetLength() const { return static_cast<DWORD>(m_cchLength); }
  /// True when the text is empty.
  bool IsEmpty() const { return m_cchLength == 0; }
  /// Makes the text empty.
  void Empty() { SetLength(0); }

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
  /// need no terminator and may lie in this string's own text.
  void Assign(const TCHAR *pText, size_t cchLength);
  /// Replaces the text by the units that write(pRoom) stores at pRoom, which
  /// has room for cchMax units; write returns how many it stored (at most
  /// cchMax) and must not read this string. Lets a caller convert straight
  /// into the string's room.
  template <typename Write>
  void AssignWritten(size_t cchMax, Write write) {
    if (cchMax > m_cchRoom) Reserve(cchMax, false);
    SetLength(write(m_pText));
  }
  /// Replaces the text by the UTF-16 form of the cbLength UTF-8 bytes at
  /// pText, which need no terminator; invalid bytes become U+FFFD. NULL, and
  /// a text over 2^31-1 bytes, give the empty text. The string is sized once,
  /// for at most one unit per byte.
  void AssignUtf8(const char *pText, size_t cbLength);

  /// The text as UTF-8, up to its first NUL unit; a lone surrogate becomes
  /// U+FFFD. Empty when the UTF-8 form would exceed 2^31-1 bytes.
  std::string ToUtf8() const;
  /// A new string holding the NUL-terminated UTF-8 text pText converted to
  /// UTF-16; invalid bytes become U+FFFD. NULL, and a text over 2^31-1 bytes,
  /// give the empty text.
  static COrnString FromUtf8(const char *pText);

  /// True when both texts hold the same UTF-16 units (letter case counts).
  bool operator==(const COrnString &other) const { return View() == other.View(); }
  /// True when the texts differ in any UTF-16 unit (letter case counts).
  bool operator!=(const COrnString &other) const { return View() != other.View(); }

 private:
  // Units held inside the string, the terminator excluded.
  static constexpr uint32_t kInlineUnits = 15;

  std::u16string_view View() const { return std::u16string_view(m_pText, m_cchLength); }
  bool HoldsInline() const { return m_pText == m_Inline; }
  // Frees the room on the heap (for reuse by the thread's next text).
  void ReleaseRoom() noexcept;
  // Puts the text in new room for at least cchLength units, the terminator
  // written, with its first cchKeep units (and nothing else) kept.
  void MoveToRoom(size_t cchLength, size_t cchKeep);
  // Makes room for cchLength units and a terminator; the text held is kept
  // only when bKeep is set.
  void Reserve(size_t cchLength, bool bKeep);
  // Sets the length, within the room, and writes the terminator.
  void SetLength(size_t cchLength) {
    m_cchLength = static_cast<uint32_t>(cchLength);
    m_pText[cchLength] = 0;
  }
  // Moves a text on the heap into room of its own size, or inside the string.
  void ShrinkToFit();
  // Appends cchLength units; pText must not lie in this string's own text.
  void Append(const TCHAR *pText, size_t cchLength);

  // Calls visit(begin, end) for each non-empty piece between separators until
  // it returns false; returns false when a visit stopped the walk.
  template <typename Visit>
  bool ForEachToken(LPCTSTR strSeparator, Visit visit) const;

  TCHAR *m_pText = m_Inline;
  uint32_t m_cchLength = 0;
  uint32_t m_cchRoom = kInlineUnits;  // units m_pText has room for, the terminator excluded
  TCHAR m_Inline[kInlineUnits + 1];
};
