// The layer's one check of names and texts before they are stored.
#include "StorableText.h"

#include <array>
#include <cstring>

#include "OrnTextConversion.h"
#include "XmlNames.h"
#include "ornxml_errors.hpp"

namespace ornxml::detail {

namespace {

constexpr std::uint64_t kEveryByte(std::uint8_t byte) { return 0x0101010101010101ULL * byte; }

// True when the eight bytes are all ASCII characters from the blank on.
bool AllPlainAscii(std::uint64_t bytes) {
  return ((bytes | (bytes - kEveryByte(0x20))) & kEveryByte(0x80)) == 0;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Reads the UTF-8 sequence at text[i], advancing i; false when it is
// malformed, overlong, a surrogate, or a character XML does not allow.
bool SkipXmlCharacter(std::string_view text, size_t &i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x80) {
    ++i;
    return byte >= 0x20 || byte == 0x9 || byte == 0xA || byte == 0xD;
  }
  size_t length;
  char32_t cp;
  if (byte >= 0xC2 && byte <= 0xDF) {
    length = 2;
    cp = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    length = 3;
    cp = byte & 0x0F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    length = 4;
    cp = byte & 0x07;
  } else {
    return false;
  }
  if (text.size() - i < length) return false;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(next)) return false;
    cp = (cp << 6) | (next & 0x3F);
  }
  const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length]) return false;  // overlong
  i += length;
  return IsXmlChar(cp);
}

bool IsStorableUtf8(std::string_view text) {
  const char *p = text.data();
  const char *const end = p + text.size();
  while (end - p >= 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    if (!AllPlainAscii(bytes)) break;
    p += 8;
  }
  while (p != end && static_cast<unsigned char>(*p) >= 0x20 && static_cast<unsigned char>(*p) < 0x80)
    ++p;
  size_t i = static_cast<size_t>(p - text.data());
  while (i < text.size())
    if (!SkipXmlCharacter(text, i)) return false;
  return true;
}

bool IsStorableUtf16(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;  // a pair stands for a character XML allows
    } else if (!IsXmlChar(unit)) {
      return false;  // also a lone low surrogate
    }
  }
  return true;
}

enum NameByte : unsigned char { kNever, kInner, kAnywhere, kColon };

constexpr std::array<NameByte, 128> NameBytes() {
  std::array<NameByte, 128> classes{};
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kAnywhere;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kAnywhere;
  classes['_'] = kAnywhere;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kInner;
  classes['-'] = classes['.'] = kInner;
  classes[':'] = kColon;
  return classes;
}

constexpr std::array<NameByte, 128> kNameBytes = NameBytes();

// The ASCII qualified names, most of them, without a conversion: 1 when the
// name is one, 0 when it is none, -1 when it holds other characters.
int AsciiQualifiedName(std::string_view name) {
  const auto *p = reinterpret_cast<const unsigned char *>(name.data());
  const size_t size = name.size();
  size_t partStart = 0;
  bool colonSeen = false;
  for (size_t i = 0; i < size; ++i) {
    if (p[i] >= 0x80) return -1;
    const NameByte kind = kNameBytes[p[i]];
    if (kind == kAnywhere) continue;
    switch (kind) {
      case kAnywhere:
        break;
      case kInner:
        if (i == partStart) return 0;
        break;
      case kColon:
        if (colonSeen || i == partStart) return 0;
        colonSeen = true;
        partStart = i + 1;
        break;
      case kNever:
        return 0;
    }
  }
  if (partStart == size) return 0;  // empty, or ending in the colon
  const bool declaresNamespace = size >= 5 && p[0] == 'x' && std::memcmp(p, "xmlns", 5) == 0 &&
                                 (size == 5 || p[5] == ':');
  return declaresNamespace ? 0 : 1;
}

}  // namespace

bool StorableText(TextView text, std::string &buffer, std::string_view &utf8) {
  if (text.is_utf8()) {
    utf8 = text.utf8_view();
    return IsStorableUtf8(utf8);
  }
  const std::u16string_view wide = text.utf16_view();
  if (!IsStorableUtf16(wide)) return false;
  buffer = WideToUtf8(wide.data(), wide.size());
  utf8 = buffer;
  return buffer.size() != 0 || wide.empty();
}

bool StorableName(TextView name, std::string &buffer, std::string_view &utf8) {
  if (name.is_utf8()) {  // most names are ASCII: no other check needed
    utf8 = name.utf8_view();
    const int ascii = AsciiQualifiedName(utf8);
    if (ascii >= 0) return ascii == 1;
  }
  if (!StorableText(name, buffer, utf8)) return false;
  const int ascii = AsciiQualifiedName(utf8);
  if (ascii >= 0) return ascii == 1;
  return IsXmlQualifiedName(Utf8ToWide(utf8.data(), utf8.size()).c_str());
}

std::string_view RequireText(TextView text, std::string &buffer, const char *what) {
  std::string_view utf8;
  if (!StorableText(text, buffer, utf8))
    throw UsageError(std::string(what) + " is not UTF-8 text that XML allows");
  return utf8;
}

std::string_view RequireName(TextView name, std::string &buffer) {
  std::string_view utf8;
  if (!StorableName(name, buffer, utf8)) throw UsageError("not an XML name: " + name.utf8());
  return utf8;
}

}  // namespace ornxml::detail
