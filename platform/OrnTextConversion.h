// UTF-8 <-> UTF-16 conversion with the contract of the system code-page calls.
//
// Only CP_UTF8 and no flags are supported. A source length of -1 means the text
// is NUL-terminated and the terminator is converted (and counted) too. With a
// destination size of 0 the call only reports how many units it would write.
// The result is the number of units written (or needed), 0 on failure (bad
// arguments or a destination too small). Invalid UTF-8 and lone surrogates
// become U+FFFD; nothing is dropped.
#pragma once

#include <string>

#include "OrnTypes.h"

#define CP_UTF8 65001

int MultiByteToWideChar(UINT uCodePage, DWORD dwFlags, const char *pSource, int cbSource,
                        TCHAR *pDestination, int cchDestination);

int WideCharToMultiByte(UINT uCodePage, DWORD dwFlags, const TCHAR *pSource, int cchSource,
                        char *pDestination, int cbDestination, const char *pDefaultChar,
                        BOOL *pUsedDefaultChar);

// The UTF-8 form of a NUL-terminated wide text; empty for NULL and for a text
// whose UTF-8 form, terminator included, exceeds 2^31-1 bytes, which the
// conversion refuses.
std::string WideToUtf8(LPCTSTR strText);

// The UTF-16 form of a UTF-8 text of the given length in bytes.
std::u16string Utf8ToWide(const char *pText, size_t cbLength);

// Converts the cbSource bytes of UTF-8 at pSource in one pass into
// pDestination, which must have room for cbSource units (UTF-16 never needs
// more units than UTF-8 has bytes); returns the number of units written. The
// units are those MultiByteToWideChar writes; nothing is terminated.
size_t Utf8ToWideInto(const char *pSource, size_t cbSource, TCHAR *pDestination);
