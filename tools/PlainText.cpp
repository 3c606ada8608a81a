/*
 * Escapes values for plain output, one value a line; Escaped and QuotedValue share one loop and
 * differ only in whether a double quote gets a backslash.
 */
#include "PlainText.h"

namespace ornxml::tool {
namespace {

std::string EscapedWith(const std::string &value, bool bQuote) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // A double quote is escaped only when the value will be wrapped in quotes; otherwise it
      // passes through unchanged.
      case '"': out += bQuote ? "\\\"" : "\""; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string Escaped(const std::string &value) { return EscapedWith(value, false); }

std::string QuotedValue(const std::string &value) { return '"' + EscapedWith(value, true) + '"'; }

}  // namespace ornxml::tool
