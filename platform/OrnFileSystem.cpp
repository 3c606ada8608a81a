/*
 * Wide-name file calls: each converts the name to UTF-8 with WideToUtf8 and answers FALSE for a
 * null or empty name before it reaches stat, chmod or unlink.
 */
#include "OrnFileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include "OrnTextConversion.h"

BOOL PathFileExistsW(LPCTSTR strPath) {
  if (strPath == nullptr) return FALSE;
  const std::string name = WideToUtf8(strPath);
  struct stat info;
  return !name.empty() && stat(name.c_str(), &info) == 0;
}

BOOL SetFileAttributesW(LPCTSTR strFileName, DWORD dwFileAttributes) {
  if (strFileName == nullptr) return FALSE;
  const std::string name = WideToUtf8(strFileName);
  struct stat info;
  if (name.empty() || stat(name.c_str(), &info) != 0) return FALSE;
  // Only the permission and set-id bits are kept, since chmod takes no file-type bits; read-only
  // clears every write bit, otherwise only the owner's comes back.
  mode_t mode = info.st_mode & 07777;
  if (dwFileAttributes & FILE_ATTRIBUTE_READONLY)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  return chmod(name.c_str(), mode) == 0;
}

BOOL DeleteFileW(LPCTSTR strFileName) {
  if (strFileName == nullptr) return FALSE;
  const std::string name = WideToUtf8(strFileName);
  return !name.empty() && unlink(name.c_str()) == 0;
}
