/*
 * Turns file system paths into names that the UTF-16 document interface can carry, and explains
 * why a file cannot be read.
 */
#include "FileNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "OrnTextConversion.h"

namespace ornxml::detail {

std::optional<std::u16string> WideName(const std::filesystem::path &file) {
  const std::string &bytes = file.native();
  std::u16string wide = Utf8ToWide(bytes.data(), bytes.size());
  // A name is accepted only when converting it back gives the same bytes; any other name goes to
  // the descriptor route.
  if (WideToUtf8(wide.c_str()) != bytes) return std::nullopt;
  return wide;
}

ClassicFileName::ClassicFileName(const std::filesystem::path &file) : m_fd(-1) {
  if (std::optional<std::u16string> wide = WideName(file)) {
    m_strName = std::move(*wide);
    return;
  }
  m_fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  // The descriptor stays open until the destructor closes it, so this /proc/self/fd name keeps
  // pointing at the file.
  const std::string name = "/proc/self/fd/" + std::to_string(m_fd);
  m_strName.assign(name.begin(), name.end());
}

ClassicFileName::~ClassicFileName() {
  if (m_fd >= 0) close(m_fd);
}

std::string UnreadableReason(const std::filesystem::path &file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return strerror(errno);
  struct stat info;
  // Opening a directory read-only can succeed, so fstat decides whether to report it as a
  // directory.
  const bool isDirectory = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  close(fd);
  return isDirectory ? strerror(EISDIR) : "";
}

}  // namespace ornxml::detail
