// The engine's text conversions: the UTF-8 form of a caller's wide text, made
// for one libxml2 call and freed with the holder, and libxml2's UTF-8 as wide
// text.
#pragma once

#include <libxml/xmlstring.h>

#include <cstring>
#include <string>

#include "OrnString.h"
#include "OrnTextConversion.h"
#include "OrnTypes.h"

// The characters of pBuffer before its terminator, at most iSize of them
// (none for NULL or an iSize below 1); never reads past them.
size_t CountedLength(const TCHAR *pBuffer, int iSize);

// Stores the wide form of libxml2's UTF-8 text in strText; empty for NULL.
// A short text, as most names and values are, is converted here into the
// string's room.
__attribute__((always_inline)) inline void XmlTextToString(const xmlChar *pText,
                                                            COrnString &strText) {
  const char *pBytes = reinterpret_cast<const char *>(pText);
  const size_t cbBytes = pBytes == nullptr ? 0 : strlen(pBytes);
  if (cbBytes > kShortAscii) return strText.AssignUtf8(pBytes, cbBytes);
  strText.AssignWritten(cbBytes, [pBytes, cbBytes](TCHAR *pRoom) {
    return WidenUtf8Into(pBytes, cbBytes, pRoom);
  });
}

// The UTF-8 text as libxml2 takes it; valid while strText is.
inline const xmlChar *XmlText(const std::string &strText) {
  return reinterpret_cast<const xmlChar *>(strText.c_str());
}

class Utf8Text {
 public:
  // Converts the NUL-terminated text; NULL gives the empty text.
  explicit Utf8Text(LPCTSTR strText);
  // Converts the first cchLength characters of pText.
  Utf8Text(const TCHAR *pText, size_t cchLength);

  // True when the text was not empty but its UTF-8 form is too long for the
  // conversion's int counts (2^31-1 bytes); the converted text is empty then.
  bool Refused() const { return m_bRefused; }

  const char *Chars() const { return m_strText.c_str(); }
  const xmlChar *Xml() const { return reinterpret_cast<const xmlChar *>(m_strText.c_str()); }
  // Length in bytes, the terminator excluded.
  int Length() const { return static_cast<int>(m_strText.size()); }
  const std::string &Text() const { return m_strText; }

  // The document text of a caller's buffer: at most iSize characters, ending
  // at an earlier NUL, without a leading byte order mark.
  static Utf8Text FromDocumentBuffer(const TCHAR *pBuffer, int iSize);

 private:
  std::string m_strText;
  bool m_bRefused = false;
};
