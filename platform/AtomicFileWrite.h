// Writing a file without ever losing the previous one: the bytes go to a
// complete, flushed temporary file beside it, renamed over it.
#pragma once

#include <functional>
#include <string>

// The outcome of writing a file.
struct FileWriteResult {
  bool bWritten = false;  // the file holds every byte
  // When not written because the system refused: "name: reason", naming the
  // file or folder refused; empty otherwise.
  std::string strReason;
  // The system's error number of that refusal; 0 otherwise.
  int iError = 0;
};

// What the replacing file's mode keeps of the replaced file's.
enum class KeptMode {
  kOwnerWrites,  // the previous mode, with write permission for the owner
  kExactly,      // the previous mode, never more
};

// Writes a file's bytes to the open descriptor fd; returns false, with errno
// set (0 when there is no system reason), when not every byte reached it.
using DescriptorWriter = std::function<bool(int fd)>;

// Judges the complete temporary file, by its name, before it replaces the
// target; returns false to refuse the replacement.
using WrittenFileCheck = std::function<bool(const std::string &strTemporaryName)>;

// Writes the file strFileName through write. A regular file (or a missing
// one) is replaced by a complete, flushed temporary file renamed over it,
// which takes over the replaced file's owner, group, extended attributes and
// mode (as mode says) as far as the process may, or gets a new file's mode; a
// symbolic link keeps its link and the file it designates is replaced; an
// existing file that is not regular (a device, a pipe) is written in place; a
// folder is refused. check, when given, may refuse the temporary file. When
// anything fails the previous file stays as it was and no temporary file is
// left.
FileWriteResult WriteFileAtomically(const std::string &strFileName, const DescriptorWriter &write, KeptMode mode,
                                    const WrittenFileCheck &check = {});
