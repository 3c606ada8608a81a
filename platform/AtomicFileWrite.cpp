#include "AtomicFileWrite.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "FileProperties.h"

namespace {

std::string DirectoryOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that writing to path replaces: symbolic links are followed, also
// to a target that does not exist yet.
std::string ResolveLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return path;
    target[n] = '\0';
    path = target[0] == '/' ? std::string(target) : DirectoryOf(path) + "/" + target;
  }
  return path;
}

// A failure; when a system call on name refused, with its reason (errno).
FileWriteResult Refused(const std::string &name) {
  if (errno == 0) return {};
  return {false, name + ": " + std::strerror(errno), errno};
}

FileWriteResult WriteInPlace(const std::string &path, const DescriptorWriter &write) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return Refused(path);
  if (!write(fd)) {
    const FileWriteResult failure = Refused(path);
    close(fd);
    return failure;
  }
  if (close(fd) != 0) return Refused(path);
  return {true, {}};
}

// A new, uniquely named file in a folder, removed again unless it was renamed
// over its target. The name is short and of a fixed form, so that it fits
// however long the target's name is.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string &directory)
      : m_strName(directory + "/.ornxml-XXXXXX"), m_fd(mkostemp(m_strName.data(), O_CLOEXEC)) {}
  TemporaryFile(const TemporaryFile &) = delete;
  TemporaryFile &operator=(const TemporaryFile &) = delete;
  ~TemporaryFile() {
    if (m_fd >= 0) close(m_fd);
    if (m_bCreated && !m_bRenamed) unlink(m_strName.c_str());
  }

  bool Created() const { return m_bCreated; }
  int Descriptor() const { return m_fd; }
  const std::string &Name() const { return m_strName; }
  // Closes the descriptor; true when close reported no error.
  bool Close() {
    const int fd = m_fd;
    m_fd = -1;
    return close(fd) == 0;
  }
  bool RenameOver(const std::string &path) {
    m_bRenamed = rename(m_strName.c_str(), path.c_str()) == 0;
    return m_bRenamed;
  }

 private:
  std::string m_strName;
  int m_fd;
  bool m_bCreated = m_fd >= 0;
  bool m_bRenamed = false;
};

// Makes a rename in the folder durable.
void SyncDirectory(const std::string &directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Replaces path, or creates it when pPrevious is null, by a complete and
// flushed temporary file.
FileWriteResult ReplaceAtomically(const std::string &path, const struct stat *pPrevious,
                                  const DescriptorWriter &write, KeptMode mode, const WrittenFileCheck &check) {
  const std::string directory = DirectoryOf(path);
  TemporaryFile temporary(directory);
  if (!temporary.Created()) return Refused(directory);
  const int fd = temporary.Descriptor();
  if (!write(fd)) return Refused(path);
  const bool bPropertiesSet = pPrevious != nullptr
                                  ? TakeOverFileProperties(fd, path, *pPrevious, mode == KeptMode::kOwnerWrites)
                                  : GiveNewFileMode(fd);
  if (!bPropertiesSet || fsync(fd) != 0 || !temporary.Close()) return Refused(path);
  if (check && !check(temporary.Name())) return {};
  if (!temporary.RenameOver(path)) return Refused(path);
  SyncDirectory(directory);
  return {true, {}};
}

}  // namespace

FileWriteResult WriteFileAtomically(const std::string &strFileName, const DescriptorWriter &write, KeptMode mode,
                                    const WrittenFileCheck &check) {
  const std::string path = ResolveLinks(strFileName);
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    // A loop of links designates no file; replacing its last link would
    // turn a link into a file.
    if (errno == ELOOP) return Refused(strFileName);
    return ReplaceAtomically(path, nullptr, write, mode, check);
  }
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return Refused(path);
  }
  if (!S_ISREG(info.st_mode)) return WriteInPlace(path, write);
  return ReplaceAtomically(path, &info, write, mode, check);
}
