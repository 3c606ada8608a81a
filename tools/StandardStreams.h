// FILE arguments and output targets, where "-" stands for standard input or
// standard output, FILEs that are not regular files (a pipe, /dev/stdin) are
// read once, and targets that are not regular files (a pipe, /dev/stdout)
// are written straight through.
#pragma once

#include <optional>
#include <string>

#include "ScratchFile.h"

namespace ornxml::tool {

// The file a FILE argument names, ready to be read by a UTF-8 name: a
// readable regular file (by the name of a descriptor open on it when its own
// name is not UTF-8), or for "-" and any FILE that is not a regular file an
// anonymous copy of what it holds. Throws CommandFailure (could not run) with
// the system's reason when it cannot be read.
class InputFile {
 public:
  explicit InputFile(const std::string &argument);
  ~InputFile();
  InputFile(const InputFile &) = delete;
  InputFile &operator=(const InputFile &) = delete;

  // The file to read.
  const std::string &Path() const { return m_Copy ? m_Copy->Path() : m_strPath; }
  // The name messages give it: the argument as written.
  const std::string &Name() const { return m_strArgument; }
  bool IsStandardInput() const { return m_strArgument == "-"; }
  // False for a copy: FILE cannot be written in place.
  bool IsRegularFile() const { return !m_Copy.has_value(); }

 private:
  std::string m_strArgument;
  std::string m_strPath;
  int m_fd = -1;  // open on a regular file whose name is not UTF-8
  std::optional<ScratchFile> m_Copy;
};

// True for "-" and any name of the file open as standard output.
bool NamesStandardOutput(const std::string &target);

// True when a target is written as a stream rather than saved as a file:
// "-", any name of the file open as standard output (/dev/stdout), or an
// existing file that is neither a regular file nor a folder.
bool IsStreamTarget(const std::string &target);

// Writes the bytes to a stream target; throws CommandFailure (could not run)
// with the system's reason.
void WriteToStream(const std::string &target, const std::string &bytes);

// Makes std::cout write to standard output through a buffer that keeps the
// reason of a failed write, for FlushStandardOutput.
void UseStandardOutputBuffer();

// Flushes standard output; throws CommandFailure (could not run) with the
// system's reason when anything written to it was lost.
void FlushStandardOutput();

// Replaces every mention of from in text by to.
std::string Renamed(std::string text, const std::string &from, const std::string &to);

}  // namespace ornxml::tool
