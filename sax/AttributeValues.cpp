/*
 * Resolves the references in an attribute value as a tree would and appends the result to a
 * string. AppendResolvedValue starts AppendResolved at depth zero; it copies text up to each "&",
 * turns a character reference into UTF-8 through AppendCharacter, and looks a named entity up in
 * the declarations or among the predefined ones. An internal entity's text is resolved recursively
 * one level deeper, once countCopy accepts it. A refusal, or a depth beyond kMaxDepth, ends the
 * whole resolution with false and keeps what was already appended.
 */
#include "AttributeValues.h"

#include <libxml/entities.h>
#include <libxml/parserInternals.h>

#include <cstring>

#include "OrnTextConversion.h"

namespace {

// libxml2's own limit on nested entity references.
constexpr int kMaxDepth = 40;

// The character of "&#...;" at p (p at the "&"), advancing p past the ";";
// 0 when the text there is no character reference.
int CharacterReference(const char *&p) {
  const bool bHex = p[2] == 'x';
  // For "&#x41;" the digits start at p+3, for "&#65;" at p+2.
  const char *q = p + (bHex ? 3 : 2);
  long value = 0;
  const char *digits = q;
  // The loop stops once the value passes 0x10FFFF, so a long run of digits cannot overflow the
  // long.
  for (; *q != 0 && *q != ';' && value <= 0x10FFFF; ++q) {
    const char c = *q;
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (bHex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (bHex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    value = value * (bHex ? 16 : 10) + digit;
  }
  // No digits, a missing ";" or a value past U+10FFFF leaves p at the "&"; "&#0;" also gives 0 and
  // so stays text.
  if (q == digits || *q != ';' || value > 0x10FFFF) return 0;
  p = q + 1;
  return static_cast<int>(value);
}

// The character of a reference libxml2 has already checked, as UTF-8: its
// UTF-16 form through the one conversion.
void AppendCharacter(int value, std::string &strOut) {
  TCHAR units[2] = {static_cast<TCHAR>(value), 0};
  size_t count = 1;
  // For example, U+1F600 gives offset 0xF600 and the units 0xD83D and 0xDE00.
  if (value > 0xFFFF) {
    const int offset = value - 0x10000;
    units[0] = static_cast<TCHAR>(0xD800 + (offset >> 10));
    units[1] = static_cast<TCHAR>(0xDC00 + (offset & 0x3FF));
    count = 2;
  }
  strOut += WideToUtf8(units, count);
}

bool AppendResolved(const char *p, xmlDocPtr pDeclarations, std::string &strOut,
                    EntityCopy countCopy, void *pContext, int depth) {
  if (depth > kMaxDepth) return false;
  while (*p != 0) {
    const char *amp = std::strchr(p, '&');
    if (amp == nullptr) {
      strOut.append(p);
      return true;
    }
    strOut.append(p, static_cast<size_t>(amp - p));
    p = amp;
    if (p[1] == '#') {
      if (const int value = CharacterReference(p)) {
        AppendCharacter(value, strOut);
        continue;
      }
    } else if (const size_t length = std::strcspn(p + 1, " \t\r\n&;<");
               length > 0 && p[1 + length] == ';') {
      const char *semicolon = p + 1 + length;
      const std::string name(p + 1, semicolon);
      const auto *pName = reinterpret_cast<const xmlChar *>(name.c_str());
      xmlEntityPtr pEntity = pDeclarations != nullptr ? xmlGetDocEntity(pDeclarations, pName)
                                                      : xmlGetPredefinedEntity(pName);
      // p moves past the ";" before the checks, so an undeclared or external entity leaves nothing
      // behind.
      p = semicolon + 1;
      if (pEntity == nullptr || pEntity->content == nullptr ||
          pEntity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY ||
          pEntity->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY)
        continue;
      if (pEntity->etype == XML_INTERNAL_PREDEFINED_ENTITY) {
        strOut.append(reinterpret_cast<const char *>(pEntity->content));
        continue;
      }
      // The copy is counted before its text is resolved, so nested copies are counted as well.
      if (!countCopy(pContext, pEntity) ||
          !AppendResolved(reinterpret_cast<const char *>(pEntity->content), pDeclarations, strOut,
                          countCopy, pContext, depth + 1))
        return false;
      continue;
    }
    // Scanning resumes after this "&".
    strOut += '&';  // no reference: it stands for itself
    ++p;
  }
  return true;
}

}  // namespace

bool AppendResolvedValue(const xmlChar *pValue, xmlDocPtr pDeclarations, std::string &strOut,
                         EntityCopy countCopy, void *pContext) {
  // A NULL value appends nothing and succeeds.
  return pValue == nullptr || AppendResolved(reinterpret_cast<const char *>(pValue), pDeclarations,
                                             strOut, countCopy, pContext, 0);
}
