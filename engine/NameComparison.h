// The comparison of element and attribute names with a name a caller gave:
// case-insensitive, exactly as converting the name to UTF-16 and using
// CompareNoCase would say, but in place on the UTF-8 name wherever both are
// ASCII.
#pragma once

#include <libxml/xmlstring.h>

#include <string>

#include "OrnString.h"

// A name that a lookup compares many names with, prepared once: its leading
// ASCII part lower-cased as bytes, so that a name differing in its first
// characters costs a few instructions. Refers to strName, which must outlive
// it.
class WantedName {
 public:
  explicit WantedName(const COrnString &strName);

  // True when the UTF-8 name pName equals the wanted name ignoring case;
  // false for NULL.
  bool Matches(const xmlChar *pName) const {
    size_t cbSame = 0;
    return Matches(pName, cbSame);
  }
  bool Matches(const char *pName) const { return Matches(reinterpret_cast<const xmlChar *>(pName)); }

  // As Matches; cbSame is the number of leading bytes of pName found equal
  // to the wanted name's, all of them ASCII.
  bool Matches(const xmlChar *pName, size_t &cbSame) const {
    cbSame = 0;
    if (pName == nullptr) return false;
    const unsigned char *pFolded = reinterpret_cast<const unsigned char *>(m_Folded.c_str());
    for (size_t i = 0;; ++i) {
      const unsigned char c = pName[i], f = pFolded[i];
      cbSame = i;
      if (c == f) {
        if (c == 0) return true;
        if (c < 0x80) continue;
        break;
      }
      if ((c | f) >= 0x80) break;  // a character beyond ASCII on either side
      if (c < 'A' || c > 'Z' || c + ('a' - 'A') != f) return false;
    }
    return MatchesConverted(pName);
  }

  // True when the wanted name holds a colon, so that it may equal a whole
  // prefixed name.
  bool HasColon() const { return m_bColon; }
  // True for the empty name, which no element name matches.
  bool IsEmpty() const { return m_Folded.empty(); }

 private:
  // The comparison of the converted name, where case folding beyond ASCII
  // may join texts of different lengths.
  bool MatchesConverted(const xmlChar *pName) const;

  const COrnString &m_strName;
  // The leading ASCII part lower-cased, then 0x80 when other characters follow.
  std::string m_Folded;
  bool m_bColon = false;
};

// True when the element or attribute name pName (UTF-8) equals strName
// ignoring case, as WantedName compares it.
inline bool NameMatches(const xmlChar *pName, const COrnString &strName) {
  return WantedName(strName).Matches(pName);
}
