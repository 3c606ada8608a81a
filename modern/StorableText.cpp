/*
 * Decides whether a caller's text or name, given as UTF-8 or UTF-16, may be stored, and hands back
 * its UTF-8 form. Texts are checked by StorableText, which converts UTF-16 into the caller's
 * buffer. StorableName tries a byte table on ASCII names first and falls back to converting the
 * name and calling IsXmlQualifiedName. The Require forms throw UsageError instead of answering
 * false. StorableNameOn then binds the name's prefix on an element. The utf8 view these return may
 * point into buffer, so buffer must outlive it.
 */
#include "StorableText.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "OrnTextConversion.h"
#include "XmlNames.h"
#include "ornxml_errors.hpp"

namespace ornxml::detail {

namespace {

// Copies byte into all eight lanes, for example EveryByte(0x20) is 0x2020202020202020.
constexpr std::uint64_t EveryByte(std::uint8_t byte) { return 0x0101010101010101ULL * byte; }

// True when the eight bytes are all ASCII characters from the blank on.
bool AllPlainAscii(std::uint64_t bytes) {
  // A byte at 0x80 or above shows its top bit in bytes. A byte below 0x20 wraps when 0x20 is
  // subtracted, setting its top bit in the difference. A borrow only starts at such a flagged
  // byte, so at worst it also flags a neighbour, which only sends the block to the byte-wise loop.
  return ((bytes | (bytes - EveryByte(0x20))) & EveryByte(0x80)) == 0;
}

// Nearly every text is plain ASCII: it is checked eight bytes at a time, and
// only the rest is decoded.
bool IsStorableUtf8(std::string_view text) {
  size_t i = 0;
  // Written as size minus i so the test cannot overflow. A block that fails leaves i at its first
  // byte.
  for (std::uint64_t bytes; text.size() - i >= 8; i += 8) {
    std::memcpy(&bytes, text.data() + i, 8);
    if (!AllPlainAscii(bytes)) break;
  }
  // Walks the remaining plain bytes one at a time, including the up to seven bytes left after the
  // last whole block.
  while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20 &&
         static_cast<unsigned char>(text[i]) < 0x80)
    ++i;
  // Only the part from the first byte outside 0x20..0x7F is decoded. For "ab\tcd" i stops at 2 and
  // "\tcd" goes to EveryCodePoint with IsXmlChar.
  return i == text.size() || EveryCodePoint(text.data() + i, text.size() - i, IsXmlChar);
}

// There is no ASCII fast path here, so every unit goes through EveryCodePoint.
bool IsStorableUtf16(std::u16string_view text) {
  return EveryCodePoint(text.data(), text.size(), IsXmlChar);
}

// kNever must not appear. kInner may follow but not start a name. kAnywhere may start a name or a
// local name. kColon separates a prefix. kNonAscii leaves the answer to the full check.
enum NameByte : unsigned char { kNever, kInner, kAnywhere, kColon, kNonAscii };

// Bytes not listed keep the zero value kNever, which covers controls, blanks and most punctuation.
constexpr std::array<NameByte, 256> NameBytes() {
  std::array<NameByte, 256> classes{};
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kAnywhere;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kAnywhere;
  classes['_'] = kAnywhere;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kInner;
  classes['-'] = classes['.'] = kInner;
  classes[':'] = kColon;
  for (int c = 0x80; c <= 0xFF; ++c) classes[c] = kNonAscii;
  return classes;
}

constexpr std::array<NameByte, 256> kNameBytes = NameBytes();

// Most names are ASCII: those are checked by a table, without a conversion.
// 1 when the name is a storable one, 0 when it is none, -1 when it holds
// other characters.
int AsciiQualifiedName(std::string_view name) {
  const auto *p = reinterpret_cast<const unsigned char *>(name.data());
  const size_t size = name.size();
  if (size == 0) return 0;
  // A name must start with a letter or underscore. A leading digit, '-', '.' or ':' refuses it at
  // once.
  if (kNameBytes[p[0]] != kAnywhere) return kNameBytes[p[0]] == kNonAscii ? -1 : 0;
  bool colonSeen = false;
  for (size_t i = 1; i < size; ++i) {
    const NameByte kind = kNameBytes[p[i]];
    if (kind == kAnywhere || kind == kInner) continue;
    if (kind == kNonAscii) return -1;
    // A second colon or a colon as the last byte makes the name none.
    if (kind != kColon || colonSeen || i + 1 == size) return 0;
    // Safe to read, since the colon is not last. "a:1" gives 0, and a non-ASCII byte after the
    // colon gives -1.
    const NameByte next = kNameBytes[p[i + 1]];  // the local name's start
    if (next != kAnywhere) return next == kNonAscii ? -1 : 0;
    colonSeen = true;
    // Skips the byte just checked.
    ++i;
  }
  // Refuses exactly "xmlns" and names with the prefix "xmlns". A name such as "xmlnsx" passes as
  // an ordinary name.
  const bool declaresNamespace = size >= 5 && p[0] == 'x' && std::memcmp(p, "xmlns", 5) == 0 &&
                                 (size == 5 || p[5] == ':');
  return declaresNamespace ? 0 : 1;
}

}  // namespace

// For UTF-8 input buffer is left untouched and utf8 views the caller's characters.
bool StorableText(TextView text, std::string &buffer, std::string_view &utf8) {
  if (text.is_utf8()) {
    utf8 = text.utf8_view();
    return IsStorableUtf8(utf8);
  }
  const std::u16string_view wide = text.utf16_view();
  if (!IsStorableUtf16(wide)) return false;
  buffer = WideToUtf8(wide.data(), wide.size());
  utf8 = buffer;
  // WideToUtf8 answers empty when it cannot convert, so an empty result from a non-empty input is
  // a refusal.
  return !buffer.empty() || wide.empty();  // empty: too long to convert
}

bool StorableName(TextView name, std::string &buffer, std::string_view &utf8) {
  if (name.is_utf8()) {
    utf8 = name.utf8_view();
    const int ascii = AsciiQualifiedName(utf8);
    // Only -1 falls through to the slower full check.
    if (ascii >= 0) return ascii == 1;
  }
  // The full path sets utf8 through StorableText and converts it back to UTF-16 for
  // IsXmlQualifiedName.
  return StorableText(name, buffer, utf8) &&
         IsXmlQualifiedName(Utf8ToWide(utf8.data(), utf8.size()).c_str());
}

std::string_view RequireText(TextView text, std::string &buffer, const char *what) {
  std::string_view utf8;
  if (!StorableText(text, buffer, utf8))
    throw UsageError(std::string(what) + " is not UTF-8 text that XML allows");
  return utf8;
}

std::string_view RequireName(TextView name, std::string &buffer) {
  std::string_view utf8;
  // name.utf8() converts a UTF-16 name for the message.
  if (!StorableName(name, buffer, utf8)) throw UsageError("not an XML name: " + name.utf8());
  return utf8;
}

// buffer is local, so the name is copied into qualified before the view into it dies.
std::optional<BoundName> StorableNameOn(xmlNodePtr pElement, TextView name) {
  std::string buffer;
  std::string_view utf8;
  if (!StorableName(name, buffer, utf8)) return std::nullopt;
  const std::string qualified(utf8);
  if (pElement != nullptr) return BindNewName(pElement, qualified);
  // With no element no prefix is declared, so "a:b" for a new root gives std::nullopt while "b"
  // binds to no namespace.
  if (qualified.find(':') != std::string::npos) return std::nullopt;
  return BoundName{nullptr, qualified};
}

// On refusal, RequireName checks the name again: it throws "not an XML name" itself, so reaching
// the last throw means only the prefix was at fault.
BoundName RequireNameOn(xmlNodePtr pElement, TextView name) {
  std::optional<BoundName> bound = StorableNameOn(pElement, name);
  if (bound) return std::move(*bound);
  std::string buffer;
  const std::string qualified(RequireName(name, buffer));
  throw UsageError("the prefix of " + qualified + " is not declared");
}

}  // namespace ornxml::detail
