// File-system calls on wide file names, with the contract of the system calls
// of the same names. Names are converted to UTF-8 for the file system.
#pragma once

#include "OrnTypes.h"

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u

// TRUE when a file or directory of that name exists.
BOOL PathFileExistsW(LPCTSTR strPath);

// FILE_ATTRIBUTE_READONLY removes every write permission bit; a value without it
// gives the owner write permission back. Other bits have no POSIX meaning and
// are ignored. TRUE on success.
BOOL SetFileAttributesW(LPCTSTR strFileName, DWORD dwFileAttributes);

// Removes the file (not a directory). TRUE on success.
BOOL DeleteFileW(LPCTSTR strFileName);
