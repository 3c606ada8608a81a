#include "XmlNames.h"

#include <cstddef>

namespace {

bool IsNameStartChar(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
         (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The code point at p, advancing p; a lone surrogate comes back as itself.
char32_t NextCodePoint(LPCTSTR &p) {
  const char32_t unit = *p++;
  if (unit >= 0xD800 && unit <= 0xDBFF && *p >= 0xDC00 && *p <= 0xDFFF)
    return 0x10000 + ((unit - 0xD800) << 10) + (*p++ - 0xDC00);
  return unit;
}

// Reads one name without colons from p; false when there is none.
bool SkipNameWithoutColon(LPCTSTR &p) {
  if (*p == 0 || !IsNameStartChar(NextCodePoint(p))) return false;
  while (*p != 0 && *p != ':')
    if (!IsNameChar(NextCodePoint(p))) return false;
  return true;
}

// "xmlns" and the prefix "xmlns:" declare namespaces: a name such as these
// would be saved as a declaration and read back as no attribute at all.
bool IsNamespaceDeclarationName(LPCTSTR strName) {
  static const TCHAR kXmlns[] = u"xmlns";
  for (size_t i = 0; i < 5; ++i)
    if (strName[i] != kXmlns[i]) return false;
  return strName[5] == 0 || strName[5] == u':';
}

}  // namespace

bool IsXmlChar(char32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

bool IsXmlQualifiedName(LPCTSTR strName) {
  if (strName == nullptr || IsNamespaceDeclarationName(strName) || !SkipNameWithoutColon(strName))
    return false;
  if (*strName == 0) return true;
  ++strName;  // the one colon
  return SkipNameWithoutColon(strName) && *strName == 0;
}

bool HoldsOnlyXmlChars(LPCTSTR strText) {
  for (; *strText != 0; ++strText) {
    const TCHAR c = *strText;
    if ((c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF)
      return false;
  }
  return true;
}
