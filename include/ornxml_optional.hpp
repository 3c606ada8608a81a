/// @file ornxml_optional.hpp
/// The result of a lookup that may find nothing.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

namespace ornxml {

/// A value a lookup found, or none. It is a std::optional<T> (it converts to
/// one, compares as one and is tested as one: `if (auto list =
/// doc.attributes(p))`), except that a temporary result hands out its value
/// by value, not as a reference into itself. So the loop
/// `for (const auto &a : *doc.attributes(p))` walks a value that lives as long
/// as the loop, where std::optional's reference would die with the temporary
/// before the first pass. As for std::optional, * on an empty result is
/// undefined and value() throws std::bad_optional_access.
template <typename T>
class Optional : public std::optional<T> {
 public:
  using std::optional<T>::optional;
  using std::optional<T>::operator*;
  using std::optional<T>::value;

  /// Takes over a std::optional's value, or its emptiness.
  Optional(std::optional<T> found) noexcept(std::is_nothrow_move_constructible_v<T>)
      : std::optional<T>(std::move(found)) {}

  /// The value of a temporary result, moved out of it.
  T operator*() && { return std::move(base()).operator*(); }
  /// The value of a temporary result, copied.
  T operator*() const && { return base().operator*(); }
  /// The value of a temporary result, moved out of it; throws
  /// std::bad_optional_access when there is none.
  T value() && { return std::move(base()).value(); }
  /// The value of a temporary result, copied; throws
  /// std::bad_optional_access when there is none.
  T value() const && { return base().value(); }

 private:
  std::optional<T> &base() { return *this; }
  const std::optional<T> &base() const { return *this; }
};

// Comparisons of results with results and with std::optional, as optionals:
// they take precedence over std::optional's own, one of which would compare a
// result with a std::optional as a value.

/// True when both hold nothing or equal values.
template <typename A, typename B>
bool operator==(const Optional<A> &left, const Optional<B> &right) {
  return static_cast<const std::optional<A> &>(left) == static_cast<const std::optional<B> &>(right);
}
/// True when both hold nothing or equal values.
template <typename A, typename B>
bool operator==(const Optional<A> &left, const std::optional<B> &right) {
  return static_cast<const std::optional<A> &>(left) == right;
}
/// True when both hold nothing or equal values.
template <typename A, typename B>
bool operator==(const std::optional<A> &left, const Optional<B> &right) {
  return left == static_cast<const std::optional<B> &>(right);
}
/// True when one holds a value the other lacks or the values differ.
template <typename A, typename B>
bool operator!=(const Optional<A> &left, const Optional<B> &right) {
  return !(left == right);
}
/// True when one holds a value the other lacks or the values differ.
template <typename A, typename B>
bool operator!=(const Optional<A> &left, const std::optional<B> &right) {
  return !(left == right);
}
/// True when one holds a value the other lacks or the values differ.
template <typename A, typename B>
bool operator!=(const std::optional<A> &left, const Optional<B> &right) {
  return !(left == right);
}

}  // namespace ornxml
