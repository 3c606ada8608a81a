#include "FileProperties.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The permissions a newly created file gets: 0666 less the process's umask.
// Read from /proc, since umask() can only be read by changing it.
mode_t NewFileMode() {
  mode_t mask = 022;
  if (FILE *status = fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned int value;
    while (fgets(line, sizeof line, status) != nullptr)
      if (sscanf(line, "Umask: %o", &value) == 1) mask = static_cast<mode_t>(value);
    fclose(status);
  }
  return 0666 & ~mask;
}

// The previous mode, with owner write when asked. When the file now has another owner
// or group, the set-id bit of that class goes; another group gets no more
// than everyone had, as its members may not have been in the previous group.
mode_t KeptMode(const struct stat &previous, const struct stat &now, bool bOwnerWrites) {
  mode_t mode = (previous.st_mode & 07777) | (bOwnerWrites ? S_IWUSR : 0);
  if (now.st_uid != previous.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
  if (now.st_gid != previous.st_gid) {
    const mode_t everyone = mode & S_IRWXO;
    mode = (mode & ~static_cast<mode_t>(S_ISGID | S_IRWXG)) | (mode & S_IRWXG & (everyone << 3));
  }
  return mode;
}

std::vector<char> AttributeNames(const std::string &path) {
  for (int attempt = 0; attempt < 3; ++attempt) {  // the list may grow between the calls
    const ssize_t size = listxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return {};
    std::vector<char> names(static_cast<size_t>(size));
    const ssize_t got = listxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<size_t>(got));
      return names;
    }
    if (errno != ERANGE) return {};
  }
  return {};
}

// An access control list names the owning user and group; under another
// owner or group it would grant their rights to the wrong ones.
bool IsAccessList(const char *name) { return strncmp(name, "system.posix_acl_", 17) == 0; }

// Best effort: a file system without extended attributes, or a name the
// process may not set (security.*, trusted.*), is skipped.
void CopyExtendedAttributes(const std::string &path, int fd, bool bSameOwners) {
  const std::vector<char> names = AttributeNames(path);
  std::vector<char> value;
  for (const char *name = names.data(); name < names.data() + names.size(); name += strlen(name) + 1) {
    if (!bSameOwners && IsAccessList(name)) continue;
    const ssize_t size = getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) continue;
    value.resize(static_cast<size_t>(size));
    const ssize_t got = getxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) fsetxattr(fd, name, value.data(), static_cast<size_t>(got), 0);
  }
}

}  // namespace

bool TakeOverFileProperties(int fd, const std::string &path, const struct stat &previous, bool bOwnerWrites) {
  // Only root may give a file away; a member of the group may still keep it.
  if (fchown(fd, previous.st_uid, previous.st_gid) != 0) fchown(fd, static_cast<uid_t>(-1), previous.st_gid);
  struct stat now;
  if (fstat(fd, &now) != 0) return false;
  CopyExtendedAttributes(path, fd, now.st_uid == previous.st_uid && now.st_gid == previous.st_gid);
  return fchmod(fd, KeptMode(previous, now, bOwnerWrites)) == 0;
}

bool GiveNewFileMode(int fd) { return fchmod(fd, NewFileMode()) == 0; }
