/*
 * Sends the bytes a DescriptorWriter produces either to standard output, after flushing what
 * std::cout already holds so the two stay in order, or to a file replaced through
 * WriteFileAtomically while interrupting signals are held.
 */
#include "FileReplacement.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "AtomicFileWrite.h"
#include "ExitStatus.h"
#include "HeldSignals.h"
#include "StandardStreams.h"

namespace ornxml::tool {

void ReplaceFile(const std::string &path, const DescriptorWriter &write) {
  const HeldSignals held;  // the temporary file goes with the process otherwise
  errno = 0;
  const FileWriteResult result = WriteFileAtomically(path, write, KeptMode::kExactly);
  if (!result.bWritten)
    throw CommandFailure{EXIT_CANNOT_RUN, result.strReason.empty() ? path + ": " + strerror(EIO) : result.strReason};
}

void WriteOutput(const std::string &target, const DescriptorWriter &write) {
  if (!NamesStandardOutput(target)) return ReplaceFile(target, write);
  FlushStandardOutput();
  // Cleared so that a failed write which sets no errno is reported as EIO and not as some earlier
  // error.
  errno = 0;
  if (!write(STDOUT_FILENO))
    throw CommandFailure{EXIT_CANNOT_RUN, std::string("standard output: ") + strerror(errno != 0 ? errno : EIO)};
}

}  // namespace ornxml::tool
