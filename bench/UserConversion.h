// UTF-8 to UTF-16 as a user of a UTF-8 parser writes it to get wide text:
// ICU's u_strFromUTF8 into a string of its own, sized from the byte count.
#pragma once

#include <cstddef>
#include <string>

// The UTF-16 form of the cbText bytes at pText; empty for NULL.
std::u16string UserUtf16(const char *pText, size_t cbText);

// The same for a NUL-terminated text.
std::u16string UserUtf16(const char *pText);
