#include "FileReplacement.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "AtomicFileWrite.h"
#include "ExitStatus.h"
#include "HeldSignals.h"

namespace ornxml::tool {

namespace {

// Writes every byte to fd, continuing short writes and retrying interrupted
// ones; false, with errno set, when the system refuses.
bool WriteAll(int fd, const std::string &bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void ReplaceFile(const std::string &path, const std::string &bytes) {
  const HeldSignals held;  // the temporary file goes with the process otherwise
  const FileWriteResult result =
      WriteFileAtomically(path, [&bytes](int fd) { return WriteAll(fd, bytes); }, KeptMode::kExactly);
  if (!result.bWritten)
    throw CommandFailure{EXIT_CANNOT_RUN, result.strReason.empty() ? path + ": " + strerror(EIO) : result.strReason};
}

}  // namespace ornxml::tool
