/// @file
/// Basic types of the OrnXml interface: wide text is UTF-16, one char16_t per
/// unit; results are 32-bit BOOLs.
#pragma once

#include <cstdint>

/// One UTF-16 code unit of wide text.
typedef char16_t TCHAR;
/// A NUL-terminated wide text; the callee only reads it and keeps no pointer to it.
typedef const TCHAR *LPCTSTR;
/// A 32-bit signed result: TRUE (1) or FALSE (0); any nonzero argument counts as TRUE.
typedef int32_t BOOL;
/// A 32-bit unsigned integer (element indexes, positions, file attribute bits).
typedef uint32_t DWORD;
/// A 32-bit unsigned integer.
typedef uint32_t UINT;

#ifndef TRUE
/// The BOOL value for yes.
#define TRUE 1
#endif
#ifndef FALSE
/// The BOOL value for no.
#define FALSE 0
#endif

/// File attribute bit for CreateXMLFile: the file gets no write permission.
#define FILE_ATTRIBUTE_READONLY 0x00000001u
/// File attribute bit for CreateXMLFile; accepted and ignored on Linux.
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
/// File attribute bit for CreateXMLFile; accepted and ignored on Linux.
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
/// File attribute bit for CreateXMLFile; accepted and ignored on Linux.
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
/// File attribute bit for CreateXMLFile; accepted and ignored on Linux (a file
/// without READONLY keeps or gets its owner's write permission).
#define FILE_ATTRIBUTE_NORMAL 0x00000080u

/// Makes a wide (UTF-16) literal of a narrow one: _T("text") is u"text".
#define _T(text) u##text

/// Marks a declaration as exported from its shared library (the libraries are
/// built with hidden visibility).
#define ORN_API __attribute__((visibility("default")))
