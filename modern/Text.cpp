// Text conversions of the modern layer, over the engine's UTF-8 <-> UTF-16
// conversion.
#include <cstdint>
#include <cstring>

#include "OrnTextConversion.h"
#include "Utf8Writing.h"
#include "ornxml_text.hpp"

namespace ornxml {

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the ASCII narrowing reads units little-endian");

// The low bytes of four ASCII units read as one word, as four bytes in order.
std::uint32_t NarrowAscii(std::uint64_t units) {
  units = (units | (units >> 8)) & 0x0000FFFF0000FFFFu;
  return static_cast<std::uint32_t>(units | (units >> 16));
}

// Copies the ASCII units at the start of text to out, four at a time while
// they last, each four narrowed in a word; returns how many it copied.
size_t CopyAscii(std::u16string_view text, char *out) {
  constexpr std::uint64_t kNonAscii = 0xFF80FF80FF80FF80u;
  size_t i = 0;
  for (std::uint64_t units; i + 4 <= text.size(); i += 4) {
    std::memcpy(&units, text.data() + i, sizeof units);
    if ((units & kNonAscii) != 0) break;
    const std::uint32_t bytes = NarrowAscii(units);
    std::memcpy(out + i, &bytes, sizeof bytes);
  }
  for (; i < text.size() && text[i] < 0x80; ++i) out[i] = static_cast<char>(text[i]);
  return i;
}

}  // namespace

// Most texts of a document are ASCII, copied without a call; the rest goes
// through the engine's conversion. A UTF-16 unit never takes more than three
// bytes of UTF-8 (a surrogate pair takes four for its two units).
size_t detail::WriteUtf8(std::u16string_view text, char *out) {
  if (text.size() > 0x7FFFFFFF / 3) return 0;
  const size_t ascii = CopyAscii(text, out);
  if (ascii == text.size()) return ascii;
  const std::u16string_view rest = text.substr(ascii);
  const int size = WideCharToMultiByte(CP_UTF8, 0, rest.data(), static_cast<int>(rest.size()),
                                       out + ascii, static_cast<int>(rest.size() * 3), nullptr,
                                       nullptr);
  return ascii + static_cast<size_t>(size);
}

namespace {

std::string Utf8Of(std::u16string_view text) {
  std::string result(text.size() * 3, '\0');
  result.resize(detail::WriteUtf8(text, result.data()));
  return result;
}

std::u16string Utf16Of(std::string_view text) { return Utf8ToWide(text.data(), text.size()); }

}  // namespace

std::u16string TextView::utf16() const {
  if (const auto *wide = std::get_if<std::u16string_view>(&m_text)) return std::u16string(*wide);
  return Utf16Of(std::get<std::string_view>(m_text));
}

std::string TextView::utf8() const {
  if (const auto *narrow = std::get_if<std::string_view>(&m_text)) return std::string(*narrow);
  return Utf8Of(std::get<std::u16string_view>(m_text));
}

template <typename S>
S to_text(std::u16string_view text) {
  if constexpr (std::is_same_v<S, std::string>)
    return Utf8Of(text);
  else
    return S(text);
}

template <typename S>
S from_utf8(std::string_view text) {
  if constexpr (std::is_same_v<S, std::string>)
    return S(text);
  else
    return Utf16Of(text);
}

template std::string to_text<std::string>(std::u16string_view);
template std::u16string to_text<std::u16string>(std::u16string_view);
template std::string from_utf8<std::string>(std::string_view);
template std::u16string from_utf8<std::u16string>(std::string_view);

}  // namespace ornxml
