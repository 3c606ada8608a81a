// FILE arguments and output targets, where "-" stands for standard input or
// standard output, and targets that are not regular files (a pipe,
// /dev/stdout) are written straight through.
#pragma once

#include <optional>
#include <string>

#include "ScratchFile.h"

namespace ornxml::tool {

// The file a FILE argument names, ready to be read by name: a readable file,
// or for "-" a scratch copy of standard input. Throws CommandFailure (could
// not run) with the system's reason when it cannot be read.
class InputFile {
 public:
  explicit InputFile(const std::string &argument);

  // The file to read.
  const std::string &Path() const { return m_Copy ? m_Copy->Path() : m_strArgument; }
  // The name messages give it: the argument as written.
  const std::string &Name() const { return m_strArgument; }
  bool IsStandardInput() const { return m_Copy.has_value(); }

 private:
  std::string m_strArgument;
  std::optional<ScratchFile> m_Copy;
};

// True when a target is written as a stream rather than saved as a file:
// "-" (standard output) or an existing file that is not a regular one.
bool IsStreamTarget(const std::string &target);

// Writes the bytes to a stream target; throws CommandFailure (could not run)
// with the system's reason.
void WriteToStream(const std::string &target, const std::string &bytes);

// Replaces every mention of from in text by to.
std::string Renamed(std::string text, const std::string &from, const std::string &to);

}  // namespace ornxml::tool
