#include "ScratchFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ExitStatus.h"

namespace ornxml::tool {

namespace {

std::string TemporaryFolder() {
  const char *directory = std::getenv("TMPDIR");
  return directory != nullptr && *directory ? directory : "/tmp";
}

[[noreturn]] void ThrowCannotMake(const std::string &directory) {
  throw CommandFailure{EXIT_CANNOT_RUN, directory + ": " + strerror(errno)};
}

// A new file in the folder, open for reading and writing, with its name.
int MakeNamed(const std::string &directory, std::string &name) {
  std::vector<char> pattern(directory.begin(), directory.end());
  for (const char c : std::string("/ornxml-XXXXXX")) pattern.push_back(c);
  pattern.push_back('\0');
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) ThrowCannotMake(directory);
  name = pattern.data();
  return fd;
}

// A file without a name: O_TMPFILE where the file system has it, otherwise
// a named file unlinked at once.
int MakeAnonymous(const std::string &directory) {
  const int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) ThrowCannotMake(directory);
  std::string name;
  const int named = MakeNamed(directory, name);
  unlink(name.c_str());
  return named;
}

}  // namespace

ScratchFile::ScratchFile(Kind kind) {
  const std::string directory = TemporaryFolder();
  if (kind == kNamed) {
    close(MakeNamed(directory, m_strPath));
    return;
  }
  m_fd = MakeAnonymous(directory);
  m_strPath = "/proc/self/fd/" + std::to_string(m_fd);
}

ScratchFile::~ScratchFile() {
  if (m_fd >= 0)
    close(m_fd);
  else
    unlink(m_strPath.c_str());
}

}  // namespace ornxml::tool
