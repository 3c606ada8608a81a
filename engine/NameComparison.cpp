/*
 * Prepares a caller's name for repeated case-insensitive comparison and falls back to a UTF-16
 * comparison once non-ASCII text is met.
 */
#include "NameComparison.h"

#include <string_view>

#include "Utf8Text.h"

WantedName::WantedName(const COrnString &strName) : m_strName(strName) {
  const LPCTSTR pText = strName;
  m_Folded.reserve(strName.GetLength() + 1);
  for (LPCTSTR p = pText; *p != 0; ++p) {
    // Folding stops at the first non-ASCII character, and the 0x80 marker sends the match to
    // MatchesConverted.
    if (*p >= 0x80) {
      m_Folded += '\x80';
      break;
    }
    const char c = static_cast<char>(*p);
    m_Folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
  }
  m_bColon = std::u16string_view(pText).find(u':') != std::u16string_view::npos;
}

bool WantedName::MatchesConverted(const xmlChar *pName) const {
  COrnString strCandidate;
  XmlTextToString(pName, strCandidate);
  return strCandidate.CompareNoCase(m_strName) == 0;
}
