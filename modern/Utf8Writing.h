// Writing UTF-16 as UTF-8 into storage the caller keeps and reuses: for the
// events of a parse, which would otherwise allocate for every text.
#pragma once

#include <string>
#include <string_view>

namespace ornxml::detail {

// Writes the UTF-8 form of text to out, which has room for three bytes a
// unit, and returns the bytes written (none for a text too long to convert).
size_t WriteUtf8(std::u16string_view text, char *out);

}  // namespace ornxml::detail
