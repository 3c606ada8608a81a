// Text conversions of the modern layer, over the platform's UTF-8 <-> UTF-16
// conversion.
#include "OrnTextConversion.h"
#include "ornxml_text.hpp"

namespace ornxml {

namespace {

std::string Utf8Of(std::u16string_view text) { return WideToUtf8(text.data(), text.size()); }

std::u16string Utf16Of(std::string_view text) { return Utf8ToWide(text.data(), text.size()); }

}  // namespace

// TextView holds one of two views. The matching form is copied, and the other is converted.
std::u16string TextView::utf16() const {
  if (const auto *wide = std::get_if<std::u16string_view>(&m_text)) return std::u16string(*wide);
  return Utf16Of(std::get<std::string_view>(m_text));
}

std::string TextView::utf8() const {
  if (const auto *narrow = std::get_if<std::string_view>(&m_text)) return std::string(*narrow);
  return Utf8Of(std::get<std::u16string_view>(m_text));
}

// std::string gets the UTF-8 conversion. Any other S is built straight from the UTF-16 units.
template <typename S, typename>
S to_text(std::u16string_view text) {
  if constexpr (std::is_same_v<S, std::string>)
    return Utf8Of(text);
  else
    return S(text);
}

// The mirror of to_text: std::string copies the bytes, and any other S gets the UTF-16 conversion.
template <typename S, typename>
S from_utf8(std::string_view text) {
  if constexpr (std::is_same_v<S, std::string>)
    return S(text);
  else
    return Utf16Of(text);
}

// These four are the only forms of the two templates instantiated here.
template std::string to_text<std::string>(std::u16string_view);
template std::u16string to_text<std::u16string>(std::u16string_view);
template std::string from_utf8<std::string>(std::string_view);
template std::u16string from_utf8<std::u16string>(std::string_view);

}  // namespace ornxml
