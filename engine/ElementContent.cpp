/*
 * Cleans and decodes element text by scanning it for ampersands and classifying each one as a
 * reference or a plain character. ElementContentFor prepares text for xmlNodeSetContent. It keeps
 * every reference libxml2 will resolve and writes every other ampersand as "&amp;". ElementTextFor
 * produces the text as stored. It replaces character references and predefined entities with their
 * characters and expands declared entities recursively, up to a nesting depth and an output size.
 * Both rely on CharacterReference and EntityReference, which return a classification and the
 * reference's length. A forbidden character reference makes either call fail.
 */
#include "ElementContent.h"

#include <libxml/entities.h>

#include "XmlNames.h"

namespace {

// Literal means the "&" stands for itself. Resolved means a reference that is replaced. Forbidden
// means a well-formed character reference naming a character that may not appear.
enum class Reference { Literal, Resolved, Forbidden };

// How deep declared entities expand within one another, and how much text
// they may give: beyond, a reference stays as written.
constexpr int kMaxEntityDepth = 16;
// The size limit is checked before each declared entity is expanded, not after, so the output can
// pass it by one replacement.
constexpr size_t kMaxExpandedText = 10 * 1024 * 1024;

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes that may stand in an entity name: ASCII name characters and every
// byte of a multi-byte character (the entity lookup decides the rest).
bool MayStandInName(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDecimalDigit(c) ||
         c == '_' || c == ':' || c == '.' || c == '-';
}

// "&#" digits ";" or "&#x" hex digits ";" (libxml2 reads only a lower-case x),
// starting at text[at]. Sets length to the reference's length.
Reference CharacterReference(const std::string &text, size_t at, size_t &length,
                             char32_t &value) {
  // Only a lower-case x selects hex. For "&#X41;" the X is not a digit, so no digits are read and
  // the result is Literal.
  const bool bHex = at + 2 < text.size() && text[at + 2] == 'x';
  size_t end = at + (bHex ? 3 : 2);
  value = 0;
  const size_t digitsStart = end;
  for (; end < text.size(); ++end) {
    const int digit = bHex ? HexValue(text[end]) : (IsDecimalDigit(text[end]) ? text[end] - '0' : -1);
    if (digit < 0) break;
    value = value * (bHex ? 16 : 10) + static_cast<char32_t>(digit);
    // Clamping keeps a long run of digits from wrapping char32_t back into a small value.
    if (value > 0x10FFFF) value = 0x110000;  // out of range already; stop growing
  }
  // Example "&#65;" at 0: digitsStart 2, the loop stops at index 4 on ';', length is 5 and value
  // is 65. "&#;" and "&#65" without the semicolon are Literal, and length is left untouched.
  if (end == digitsStart || end >= text.size() || text[end] != ';') return Reference::Literal;
  length = end + 1 - at;
  return IsXmlChar(value) ? Reference::Resolved : Reference::Forbidden;
}

Reference EntityReference(xmlDocPtr pDocument, const std::string &text, size_t at,
                          size_t &length) {
  size_t end = at + 1;
  while (end < text.size() && MayStandInName(text[end])) ++end;
  // The name must be non-empty and end in ';'. With pDocument NULL, as AppendDecoded passes it,
  // libxml2 looks only among the predefined entities.
  if (end == at + 1 || end >= text.size() || text[end] != ';') return Reference::Literal;
  const std::string name = text.substr(at + 1, end - at - 1);
  const xmlEntityPtr pEntity =
      xmlGetDocEntity(pDocument, reinterpret_cast<const xmlChar *>(name.c_str()));
  // An unparsed entity cannot be referenced in content, so its "&" is escaped like an unknown
  // name.
  if (pEntity == nullptr || pEntity->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY)
    return Reference::Literal;
  length = end + 1 - at;
  return Reference::Resolved;
}

Reference ReferenceAt(xmlDocPtr pDocument, const std::string &text, size_t at, size_t &length) {
  char32_t value = 0;
  // value is not used here; only the classification and the length matter.
  if (at + 1 < text.size() && text[at + 1] == '#') return CharacterReference(text, at, length, value);
  return EntityReference(pDocument, text, at, length);
}

// Encodes one code point in 1 to 4 bytes. For example, 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 =
// 0xA9.
void AppendUtf8(char32_t cp, std::string &out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool ElementContentFor(xmlDocPtr pDocument, const std::string &strText, std::string &strContent) {
  strContent.clear();
  strContent.reserve(strText.size());
  size_t done = 0;
  // The next search starts at done, so a reference that is kept is never scanned again. For
  // example, "a & b" becomes "a &amp; b".
  for (size_t at = strText.find('&'); at != std::string::npos; at = strText.find('&', done)) {
    strContent.append(strText, done, at - done);
    size_t length = 0;
    switch (ReferenceAt(pDocument, strText, at, length)) {
      case Reference::Forbidden:
        // strContent already holds a partial copy here; callers must discard it.
        return false;
      case Reference::Resolved:
        strContent.append(strText, at, length);
        done = at + length;
        break;
      case Reference::Literal:
        // Only the ampersand is consumed, so the text after it is copied unchanged on the next
        // pass.
        strContent.append("&amp;");
        done = at + 1;
        break;
    }
  }
  strContent.append(strText, done, std::string::npos);
  return true;
}

namespace {

// Appends the decoded strText to strDecoded; depth counts the entities being
// expanded, so that an entity that names itself ends.
bool AppendDecoded(const std::string &strText, const DeclaredEntities &entities, int depth,
                   std::string &strDecoded) {
  size_t done = 0;
  for (size_t at = strText.find('&'); at != std::string::npos; at = strText.find('&', done)) {
    strDecoded.append(strText, done, at - done);
    size_t length = 0;
    char32_t value = 0;
    // Entity names are classified without a document, so only predefined entities come back
    // Resolved; declared ones are looked up in entities below.
    const bool bCharacter = at + 1 < strText.size() && strText[at + 1] == '#';
    const Reference reference = bCharacter ? CharacterReference(strText, at, length, value)
                                           : EntityReference(nullptr, strText, at, length);
    if (reference == Reference::Forbidden) return false;
    if (bCharacter && reference == Reference::Resolved) {
      AppendUtf8(value, strDecoded);
      done = at + length;
      continue;
    }
    if (reference == Reference::Resolved) {  // a predefined entity
      // length minus 2 strips "&" and ";". "&amp;", length 5, gives "amp".
      const std::string name = strText.substr(at + 1, length - 2);
      strDecoded += reinterpret_cast<const char *>(
          xmlGetPredefinedEntity(reinterpret_cast<const xmlChar *>(name.c_str()))->content);
      done = at + length;
      continue;
    }
    // The name runs to the next ';', whatever characters it holds, because EntityReference
    // returned Literal for it.
    const size_t end = strText.find(';', at);
    const auto declared = end == std::string::npos
                              ? entities.end()
                              : entities.find(strText.substr(at + 1, end - at - 1));
    // In every fallback case only "&" is appended, so the name and ';' follow as plain text.
    if (declared == entities.end() || depth >= kMaxEntityDepth ||
        strDecoded.size() > kMaxExpandedText) {
      strDecoded += '&';
      done = at + 1;
      continue;
    }
    // Self-reference: "&e;" inside e recurses until depth 16, where "&", then "e;", is appended.
    // The innermost level yields "&e;" as text.
    if (!AppendDecoded(declared->second, entities, depth + 1, strDecoded)) return false;
    done = end + 1;
  }
  strDecoded.append(strText, done, std::string::npos);
  return true;
}

}  // namespace

bool ElementTextFor(const std::string &strText, const DeclaredEntities &entities,
                    std::string &strDecoded) {
  // The buffer is cleared first because a recursive call appends to it.
  strDecoded.clear();
  strDecoded.reserve(strText.size());
  return AppendDecoded(strText, entities, 0, strDecoded);
}
