/// @file ornxml_text.hpp
/// Text in and out of the modern layer: UTF-8 or UTF-16, as the caller likes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

/// Marks a declaration of the layer as exported from libOrnXml.
#define ORNXML_API __attribute__((visibility("default")))

namespace ornxml {

/// True for the string types a result can be asked for: std::string (UTF-8)
/// and std::u16string (UTF-16).
template <typename S>
inline constexpr bool is_text_type_v =
    std::is_same_v<S, std::string> || std::is_same_v<S, std::u16string>;

namespace detail {
/// @cond
// Text type checks in the signatures of the layer's templates, so that asking
// for another type (text<std::wstring>()) fails to compile with a reason
// rather than to link.
template <typename S>
struct TextTypeCheck {
  static_assert(is_text_type_v<S>,
                "ornxml gives text as std::string (UTF-8) or std::u16string (UTF-16) only");
  using type = void;
};
template <typename S>
struct TextOrViewCheck {
  static_assert(is_text_type_v<S> || std::is_same_v<S, std::string_view>,
                "ornxml gives this text as std::string (UTF-8), std::u16string (UTF-16) or "
                "std::string_view (UTF-8, a view of the document's own) only");
  using type = void;
};
template <typename S>
using if_text = typename TextTypeCheck<S>::type;
template <typename S>
using if_text_or_view = typename TextOrViewCheck<S>::type;
/// @endcond
}  // namespace detail

/// What the layer stores. Every text and name an entry puts into a tree must
/// be sound Unicode, well-formed UTF-8 or UTF-16 without a lone surrogate, and
/// hold only characters XML 1.0 allows: no NUL, no control character other
/// than tab, line feed and carriage return, no U+FFFE or U+FFFF. A name must
/// moreover be an XML name with at most one prefix, declare no namespace
/// ("xmlns", "xmlns:p"), and its prefix must be declared on the element or an
/// ancestor ("xml" always is). An entry that answers bool refuses any other
/// argument with false and changes nothing; an entry that answers an object
/// (Document::create) throws UsageError. Attribute names are matched
/// exactly, case and prefix included, by every entry of the layer; only the
/// steps of a slash path (see Address) ignore case.
///
/// A borrowed text argument, UTF-8 or UTF-16. It converts implicitly from
/// string literals, std::string, std::u16string and their views; it refers to
/// the caller's characters, so it lives no longer than the call it is passed to.
class ORNXML_API TextView {
 public:
  /// A UTF-8 text.
  TextView(std::string_view text) noexcept : m_text(text) {}
  /// A NUL-terminated UTF-8 text.
  TextView(const char *text) noexcept : m_text(std::string_view(text)) {}
  /// A UTF-8 text.
  TextView(const std::string &text) noexcept : m_text(std::string_view(text)) {}
  /// A UTF-16 text.
  TextView(std::u16string_view text) noexcept : m_text(text) {}
  /// A NUL-terminated UTF-16 text.
  TextView(const char16_t *text) noexcept : m_text(std::u16string_view(text)) {}
  /// A UTF-16 text.
  TextView(const std::u16string &text) noexcept : m_text(std::u16string_view(text)) {}

  /// True when the text was given as UTF-8, false for UTF-16.
  bool is_utf8() const noexcept { return std::holds_alternative<std::string_view>(m_text); }
  /// The characters as given in UTF-8; empty when the text is UTF-16.
  std::string_view utf8_view() const noexcept {
    const auto *narrow = std::get_if<std::string_view>(&m_text);
    return narrow != nullptr ? *narrow : std::string_view();
  }
  /// The characters as given in UTF-16; empty when the text is UTF-8.
  std::u16string_view utf16_view() const noexcept {
    const auto *wide = std::get_if<std::u16string_view>(&m_text);
    return wide != nullptr ? *wide : std::u16string_view();
  }

  /// The text as UTF-16 (converted when it was given as UTF-8; invalid bytes
  /// become U+FFFD).
  std::u16string utf16() const;
  /// The text as UTF-8 (converted when it was given as UTF-16; lone
  /// surrogates become U+FFFD).
  std::string utf8() const;
  /// The size of the text as given, in bytes.
  std::size_t size_in_bytes() const noexcept {
    if (const auto *utf8 = std::get_if<std::string_view>(&m_text)) return utf8->size();
    return std::get<std::u16string_view>(m_text).size() * sizeof(char16_t);
  }

 private:
  std::variant<std::string_view, std::u16string_view> m_text;
};

/// Converts UTF-16 text to the result type S: a copy for std::u16string, the
/// UTF-8 form for std::string.
template <typename S, typename = detail::if_text<S>>
ORNXML_API S to_text(std::u16string_view text);

/// Converts UTF-8 text to the result type S: a copy for std::string, the
/// UTF-16 form for std::u16string (invalid bytes become U+FFFD).
template <typename S, typename = detail::if_text<S>>
ORNXML_API S from_utf8(std::string_view text);

/// @cond
extern template std::string to_text<std::string>(std::u16string_view);
extern template std::u16string to_text<std::u16string>(std::u16string_view);
extern template std::string from_utf8<std::string>(std::string_view);
extern template std::u16string from_utf8<std::u16string>(std::string_view);
/// @endcond

/// XPath prefix bindings: prefix to namespace URI. An expression reaches a
/// namespaced element only through a prefix bound here, also when the document
/// declares it as its default namespace (Document::root_default_namespace
/// binds that one to a prefix of the caller's choice).
using Namespaces = std::map<std::string, std::string>;

/// Where an operation finds its element. A plain text is a slash path from the
/// root ("Config/Item": every step the first child element of that name, case
/// ignored); a text without "/" must be the root's name. at() gives the
/// indexed form.
class ORNXML_API Address {
 public:
  /// A slash path.
  Address(TextView slash_path) : m_path(slash_path.utf16()), m_index(0), m_indexed(false) {}
  /// A slash path (a string literal).
  Address(const char *slash_path) : Address(TextView(slash_path)) {}
  /// A slash path (a wide string literal).
  Address(const char16_t *slash_path) : Address(TextView(slash_path)) {}
  /// A slash path held in a UTF-8 string.
  Address(const std::string &slash_path) : Address(TextView(slash_path)) {}
  /// A slash path viewed in a UTF-8 string.
  Address(std::string_view slash_path) : Address(TextView(slash_path)) {}
  /// A slash path held in a UTF-16 string.
  Address(const std::u16string &slash_path) : Address(TextView(slash_path)) {}
  /// A slash path viewed in a UTF-16 string.
  Address(std::u16string_view slash_path) : Address(TextView(slash_path)) {}

  /// The XPath location path with an element index counted from 1: the index
  /// replaces the placeholder "XPATH_INDEX" or, without one, becomes a
  /// predicate behind the path ("/Config/Item", 2 is "/Config/Item[2]"). Its
  /// prefixes are bound by namespaces, as in Document::query. An operation
  /// with a path that does not compile throws XPathError.
  static Address at(TextView xpath, std::uint32_t index, Namespaces namespaces = {}) {
    Address address(xpath);
    address.m_index = index;
    address.m_indexed = true;
    address.m_namespaces = std::move(namespaces);
    return address;
  }

  /// The path as the document interface takes it, NUL-terminated.
  const char16_t *path() const noexcept { return m_path.c_str(); }
  /// The element index of the indexed form (0 for a slash path).
  std::uint32_t index() const noexcept { return m_index; }
  /// True for the indexed (XPath) form.
  bool indexed() const noexcept { return m_indexed; }
  /// The prefix bindings of the indexed form (none for a slash path).
  const Namespaces &namespaces() const noexcept { return m_namespaces; }

 private:
  std::u16string m_path;
  std::uint32_t m_index;
  bool m_indexed;
  Namespaces m_namespaces;
};

/// The indexed form of an address: the XPath location path xpath and the
/// element index counted from 1, its prefixes bound by namespaces (see
/// Address::at).
inline Address at(TextView xpath, std::uint32_t index, Namespaces namespaces = {}) {
  return Address::at(xpath, index, std::move(namespaces));
}

}  // namespace ornxml
