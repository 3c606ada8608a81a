/*
 * Builds a JSON string literal by passing the text through UTF-16 and back, then escaping quotes,
 * backslashes and control characters byte by byte.
 */
#include "Json.h"

#include <cstdio>

#include "OrnTextConversion.h"

namespace ornxml::tool {

// JSON is Unicode text: bytes that are not UTF-8 become U+FFFD.
std::string JsonString(const std::string &strText) {
  const std::u16string wide = Utf8ToWide(strText.data(), strText.size());
  std::string out = "\"";
  for (const unsigned char c : WideToUtf8(wide.data(), wide.size())) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace ornxml::tool
