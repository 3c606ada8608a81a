// File-system calls on wide file names, with the contract of the system calls
// of the same names. Names are converted to UTF-8 for the file system.
#pragma once

#include "OrnTypes.h"

// TRUE when a file or directory of that name exists.
BOOL PathFileExistsW(LPCTSTR strPath);

// FILE_ATTRIBUTE_READONLY removes every write permission bit; a value without it
// gives the owner write permission back. Other bits have no POSIX meaning and
// are ignored. TRUE on success.
BOOL SetFileAttributesW(LPCTSTR strFileName, DWORD dwFileAttributes);

// Removes the file (not a directory). TRUE on success.
BOOL DeleteFileW(LPCTSTR strFileName);
