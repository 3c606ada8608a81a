#include "FileReplacement.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "ExitStatus.h"
#include "HeldSignals.h"

namespace ornxml::tool {

namespace {

[[noreturn]] void ThrowSystemReason(const std::string &name) {
  throw CommandFailure{EXIT_CANNOT_RUN, name + ": " + strerror(errno != 0 ? errno : EIO)};
}

std::string DirectoryOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A temporary file in a folder, removed unless it was renamed.
class TemporaryBeside {
 public:
  explicit TemporaryBeside(const std::string &directory) : m_Name(directory.begin(), directory.end()) {
    for (const char c : std::string("/.ornxml-XXXXXX")) m_Name.push_back(c);
    m_Name.push_back('\0');
    m_fd = mkostemp(m_Name.data(), O_CLOEXEC);
    if (m_fd < 0) ThrowSystemReason(directory);
  }
  ~TemporaryBeside() {
    if (m_fd >= 0) close(m_fd);
    if (!m_bRenamed) unlink(m_Name.data());
  }
  TemporaryBeside(const TemporaryBeside &) = delete;
  TemporaryBeside &operator=(const TemporaryBeside &) = delete;

  void Write(const std::string &bytes, const std::string &path) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ThrowSystemReason(path);
      done += static_cast<size_t>(n);
    }
  }
  void Finish(mode_t mode, const std::string &path) {
    if (fchmod(m_fd, mode) != 0 || fsync(m_fd) != 0) ThrowSystemReason(path);
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0) ThrowSystemReason(path);
    if (rename(m_Name.data(), path.c_str()) != 0) ThrowSystemReason(path);
    m_bRenamed = true;
  }

 private:
  std::vector<char> m_Name;
  int m_fd = -1;
  bool m_bRenamed = false;
};

// The mode the new file gets: that of the file it replaces, or that of any
// new file.
mode_t ModeFor(const std::string &target, const std::string &path) {
  struct stat info;
  if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  if (errno != ENOENT) ThrowSystemReason(path);
  const mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void ReplaceFile(const std::string &path, const std::string &bytes) {
  char resolved[PATH_MAX];
  const std::string target = realpath(path.c_str(), resolved) != nullptr ? resolved : path;
  const HeldSignals held;  // the temporary file goes with the process otherwise
  TemporaryBeside temporary(DirectoryOf(target));
  temporary.Write(bytes, path);
  temporary.Finish(ModeFor(target, path), path);
  const int directory = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
}

}  // namespace ornxml::tool
