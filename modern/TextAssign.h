// Converting UTF-16 into a string the caller keeps, reusing its storage:
// for the events of a parse, which would otherwise allocate for every text.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace ornxml::detail {

// Replaces out by the UTF-8 form of text, in one pass over it.
void AssignUtf8(std::string &out, std::u16string_view text);

// Replaces out by text in out's form (UTF-8 or UTF-16).
template <typename S>
void AssignText(S &out, std::u16string_view text) {
  if constexpr (std::is_same_v<S, std::string>)
    AssignUtf8(out, text);
  else
    out.assign(text);
}

}  // namespace ornxml::detail
