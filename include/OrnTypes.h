// Basic types of the OrnXml interface: wide text is UTF-16, one char16_t per unit.
#pragma once

#include <cstdint>

typedef char16_t TCHAR;           // one UTF-16 code unit
typedef const TCHAR *LPCTSTR;     // NUL-terminated wide text
typedef int32_t BOOL;             // 32-bit result, TRUE 1 and FALSE 0
typedef uint32_t DWORD;           // 32-bit unsigned (indexes, file attribute bits)
typedef uint32_t UINT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// File attribute bits for CreateXMLFile. Only READONLY has a meaning on this
// system (no write permission); the others are accepted and ignored.
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u

// _T("text") gives a wide literal.
#define _T(text) u##text

// Marks a declaration as exported from its shared library (built with hidden visibility).
#define ORN_API __attribute__((visibility("default")))
