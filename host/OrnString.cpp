/*
 * Implements a wide string that holds short texts in an inline buffer and longer ones in heap room
 * from AllocateText and FreeText, counting length and room in units with one more unit for a
 * terminator. Assign, Append, Reserve, MoveToRoom and ShrinkToFit are the only places that change
 * the room. A move hands heap room over instead of copying it. Formatting, search, replacement,
 * case-insensitive comparison and tokenising are built on these.
 */
#include "OrnString.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "OrnTextConversion.h"
#include "TextStorage.h"

namespace {

size_t TextLength(LPCTSTR strText) { return std::char_traits<TCHAR>::length(strText); }

bool IsAscii(LPCTSTR strText, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (strText[i] >= 0x80) return false;
  return true;
}

// Only A to Z are mapped; every other unit is returned unchanged.
TCHAR AsciiLower(TCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<TCHAR>(c + 32) : c; }

// Writes value as signed decimal into digits; returns the number of units.
size_t Decimal(int32_t value, TCHAR (&digits)[16]) {
  // The longest int32 text, "-2147483648", needs 11 chars plus NUL, so 16 is enough.
  char narrow[16];
  const int n = snprintf(narrow, sizeof narrow, "%d", value);
  std::copy(narrow, narrow + n, digits);
  return static_cast<size_t>(n);
}

}  // namespace

// A null text leaves the string empty.
COrnString::COrnString(LPCTSTR strText) : COrnString() {
  if (strText != nullptr) Assign(strText, TextLength(strText));
}

// Copies all size() units, including any embedded NULs.
COrnString::COrnString(const std::u16string &strText) : COrnString() {
  Assign(strText.data(), strText.size());
}

COrnString::COrnString(COrnString &&other) noexcept : COrnString() { *this = std::move(other); }

COrnString &COrnString::operator=(LPCTSTR strText) {
  if (strText == nullptr)
    Empty();
  else
    Assign(strText, TextLength(strText));
  return *this;
}

// A text on the heap changes hands; one held inline is copied.
COrnString &COrnString::operator=(COrnString &&other) noexcept {
  if (this == &other) return *this;
  if (other.HoldsInline()) {
    Assign(other.m_pText, other.m_cchLength);  // fits the room any string has
  } else {
    if (!HoldsInline()) ReleaseRoom();
    // The source points back at its own inline buffer with inline room, so it stays usable after
    // losing its heap text.
    m_pText = std::exchange(other.m_pText, other.m_Inline);
    m_cchRoom = std::exchange(other.m_cchRoom, kInlineUnits);
    m_cchLength = other.m_cchLength;
  }
  other.SetLength(0);
  return *this;
}

void COrnString::ReleaseRoom() noexcept { FreeText(m_pText, m_cchRoom); }

// cchLength is only a request: AllocateText rounds it up to a size class, so 20 becomes 21 units,
// then class 32, then room 31. The first cchKeep units are kept and terminated; m_cchLength is
// left for the caller to set.
void COrnString::MoveToRoom(size_t cchLength, size_t cchKeep) {
  size_t cchRoom = cchLength;
  TCHAR *const pRoom = AllocateText(cchRoom);
  std::copy(m_pText, m_pText + cchKeep, pRoom);
  pRoom[cchKeep] = 0;
  if (!HoldsInline()) ReleaseRoom();
  m_pText = pRoom;
  m_cchRoom = static_cast<uint32_t>(cchRoom);
}

void COrnString::Reserve(size_t cchLength, bool bKeep) {
  if (cchLength <= m_cchRoom) return;
  MoveToRoom(cchLength, bKeep ? m_cchLength : 0);
  // Once the contents are dropped, the length must be 0 to match the terminator written at
  // position 0.
  if (!bKeep) m_cchLength = 0;
}

void COrnString::Assign(const TCHAR *pText, size_t cchLength) {
  if (cchLength > m_cchRoom) {
    // The text may lie in the room about to be freed: it is copied first.
    size_t cchRoom = cchLength;
    TCHAR *const pRoom = AllocateText(cchRoom);
    std::copy(pText, pText + cchLength, pRoom);
    if (!HoldsInline()) ReleaseRoom();
    m_pText = pRoom;
    m_cchRoom = static_cast<uint32_t>(cchRoom);
  } else {
    // move rather than copy, because pText may point inside this string's own text, as when it is
    // assigned a part of itself.
    std::char_traits<TCHAR>::move(m_pText, pText, cchLength);
  }
  SetLength(cchLength);
}

void COrnString::Append(const TCHAR *pText, size_t cchLength) {
  // Room grows at least twofold, so that appending piece by piece stays linear.
  if (m_cchLength + cchLength > m_cchRoom)
    Reserve(std::max<size_t>(m_cchLength + cchLength, 2 * size_t{m_cchRoom}), true);
  std::copy(pText, pText + cchLength, m_pText + m_cchLength);
  SetLength(m_cchLength + cchLength);
}

void COrnString::AssignUtf8(const char *pText, size_t cbLength) {
  // A null text, or one longer than 0x7FFFFFFF bytes, is treated as empty.
  if (pText == nullptr || cbLength > 0x7FFFFFFF) cbLength = 0;
  AssignWritten(cbLength, [pText, cbLength](TCHAR *pRoom) {
    return WidenUtf8Into(pText, cbLength, pRoom);
  });
  // Mostly non-ASCII text would otherwise keep up to three times its room.
  if (!HoldsInline() && m_cchLength < cbLength / 2) ShrinkToFit();
}

void COrnString::ShrinkToFit() {
  // A text longer than the inline buffer moves to the smallest room class that fits it. A shorter
  // one, terminator included, goes back inline, and the heap room is freed.
  if (m_cchLength > kInlineUnits) return MoveToRoom(m_cchLength, m_cchLength);
  TCHAR *const pOld = m_pText;
  std::copy(pOld, pOld + m_cchLength + 1, m_Inline);
  FreeText(pOld, m_cchRoom);
  m_pText = m_Inline;
  m_cchRoom = kInlineUnits;
}

int COrnString::Format(LPCTSTR strFormat, ...) {
  va_list args;
  va_start(args, strFormat);
  const int result = FormatV(strFormat, args);
  va_end(args);
  return result;
}

// The text is built apart from this string, which an argument may point into,
// a run of literal characters at a time.
int COrnString::FormatV(LPCTSTR strFormat, va_list args) {
  COrnString out;
  for (LPCTSTR p = strFormat; p != nullptr && *p != 0;) {
    LPCTSTR run = p;
    while (*p != 0 && (*p != u'%' || p[1] == 0)) ++p;
    out.Append(run, static_cast<size_t>(p - run));
    if (*p == 0) break;
    const TCHAR conversion = p[1];
    p += 2;
    switch (conversion) {
      case u's': {
        LPCTSTR strArg = va_arg(args, LPCTSTR);
        if (strArg == nullptr) strArg = u"(null)";
        out.Append(strArg, TextLength(strArg));
        break;
      }
      case u'd': {
        TCHAR digits[16];
        // Reads an int32_t argument: -42 becomes "-42", 3 units.
        out.Append(digits, Decimal(va_arg(args, int32_t), digits));
        break;
      }
      case u'%':
        out.Append(u"%", 1);
        break;
      default:  // an unknown conversion is kept as written
        // "%x" is copied as "%x", and no argument is consumed.
        out.Append(p - 2, 2);
        break;
    }
  }
  *this = std::move(out);
  // The result is the length in units of the built text.
  return static_cast<int>(m_cchLength);
}

COrnString COrnString::operator+(LPCTSTR strText) const {
  COrnString result(*this);
  if (strText != nullptr) result.Append(strText, TextLength(strText));
  return result;
}

TCHAR COrnString::GetAt(DWORD dwPosition) const {
  // A position past the end gives 0 instead of failing.
  return dwPosition < m_cchLength ? m_pText[dwPosition] : 0;
}

int COrnString::Find(LPCTSTR strText, DWORD *pdwPosition, DWORD dwStart) const {
  // A dwStart equal to the length is allowed. The found position is in units, and 1 means found, 0
  // not found.
  if (strText == nullptr || dwStart > m_cchLength) return 0;
  const size_t position = View().find(strText, dwStart);
  if (position == std::u16string_view::npos) return 0;
  if (pdwPosition != nullptr) *pdwPosition = static_cast<DWORD>(position);
  return 1;
}

int COrnString::Replace(LPCTSTR strOld, LPCTSTR strNew) {
  // An empty pattern is refused with 0, because it would match at every position.
  if (strOld == nullptr || strOld[0] == 0) return 0;
  const std::u16string_view old(strOld);
  const std::u16string_view replacement = strNew != nullptr ? strNew : u"";
  const std::u16string_view text = View();
  std::u16string out;
  int count = 0;
  size_t from = 0;
  // Matches are non-overlapping, left to right: "aaa" with "aa" replaced by "b" gives "ba", count
  // 1.
  for (size_t at = text.find(old); at != std::u16string_view::npos; at = text.find(old, from)) {
    out.append(text.substr(from, at - from)).append(replacement);
    from = at + old.size();
    ++count;
  }
  if (count == 0) return 0;
  out.append(text.substr(from));
  // text views this string's own buffer, so the result is built apart in out before Assign
  // overwrites the buffer.
  Assign(out.data(), out.size());
  return count;
}

int COrnString::CompareNoCase(LPCTSTR strText) const {
  if (strText == nullptr) strText = u"";
  const size_t length = TextLength(strText);
  // The ASCII path answers only 0 or 1, while the ICU path returns a signed order, so callers can
  // rely only on zero versus nonzero.
  if (IsAscii(strText, length) && IsAscii(m_pText, m_cchLength)) {
    if (length != m_cchLength) return 1;
    for (size_t i = 0; i < length; ++i)
      if (AsciiLower(strText[i]) != AsciiLower(m_pText[i])) return 1;
    return 0;
  }
  UErrorCode status = U_ZERO_ERROR;
  const int32_t order = u_strCaseCompare(m_pText, static_cast<int32_t>(m_cchLength),
                                         strText, static_cast<int32_t>(length),
                                         U_FOLD_CASE_DEFAULT, &status);
  // An ICU failure counts as unequal.
  return U_SUCCESS(status) ? order : 1;
}

// dwNumber counts from 1 over non-empty tokens. The visitor stops at the match, which makes
// ForEachToken return false, and that gives 1. Example: "a,,b" with "," and number 2 yields "b".
int COrnString::GetToken(LPCTSTR strSeparator, COrnString &strToken, DWORD dwNumber) const {
  if (dwNumber == 0) return 0;
  DWORD found = 0;
  return ForEachToken(strSeparator, [&](size_t begin, size_t end) {
           if (++found != dwNumber) return true;
           strToken.Assign(m_pText + begin, end - begin);
           return false;
         })
             ? 0
             : 1;
}

std::vector<COrnString> COrnString::GetTokens(LPCTSTR strSeparator) const {
  std::vector<COrnString> tokens;
  // For a separator of several units, only its first unit is counted, which still gives an upper
  // bound.
  if (strSeparator != nullptr && strSeparator[0] != 0)  // at most one more than separators
    tokens.reserve(1 + std::count(m_pText, m_pText + m_cchLength, strSeparator[0]));
  ForEachToken(strSeparator, [&](size_t begin, size_t end) {
    tokens.emplace_back().Assign(m_pText + begin, end - begin);
    return true;
  });
  return tokens;
}

template <typename Visit>
bool COrnString::ForEachToken(LPCTSTR strSeparator, Visit visit) const {
  // A null or empty separator yields no tokens, so GetToken returns 0 and GetTokens returns an
  // empty list.
  if (strSeparator == nullptr || strSeparator[0] == 0) return true;
  const size_t separatorLength = TextLength(strSeparator);
  const std::u16string_view text = View();
  // Empty pieces between adjacent separators are skipped by end > begin, so ",a," gives the single
  // token "a". After the last piece, begin passes the size and the loop ends.
  for (size_t begin = 0; begin <= text.size();) {
    size_t end = separatorLength == 1 ? text.find(strSeparator[0], begin)
                                      : text.find(strSeparator, begin, separatorLength);
    if (end == std::u16string_view::npos) end = text.size();
    if (end > begin && !visit(begin, end)) return false;
    begin = end + separatorLength;
  }
  return true;
}

std::string COrnString::ToUtf8() const { return WideToUtf8(m_pText); }

COrnString COrnString::FromUtf8(const char *pText) {
  COrnString strText;
  // A null text gives an empty string.
  strText.AssignUtf8(pText, pText != nullptr ? strlen(pText) : 0);
  return strText;
}
