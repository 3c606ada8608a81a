// Text conversions of the modern layer, over the engine's UTF-8 <-> UTF-16
// conversion.
#include "OrnTextConversion.h"
#include "TextAssign.h"
#include "ornxml_text.hpp"

namespace ornxml {

// A UTF-16 unit never takes more than three bytes of UTF-8 (a surrogate pair
// takes four for its two units), so one pass fills a buffer of that size.
void detail::AssignUtf8(std::string &out, std::u16string_view text) {
  if (text.empty() || text.size() > 0x7FFFFFFF / 3) {
    out.clear();
    return;
  }
  out.resize(text.size() * 3);
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<size_t>(size));
}

namespace {

std::string Utf8Of(std::u16string_view text) {
  std::string result;
  detail::AssignUtf8(result, text);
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
