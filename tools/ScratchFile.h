// Temporary files that the tool removes when it is done with them.
#pragma once

#include <string>

namespace ornxml::tool {

// A new, empty file in $TMPDIR (or /tmp). A named one is removed when the
// object ends; an anonymous one has no name in the folder at all, so that
// nothing is left whatever ends the process, and is read and written by the
// name of its descriptor (/proc/self/fd/N). Throws CommandFailure (could not
// run) with the system's reason when no file can be made there.
class ScratchFile {
 public:
  enum Kind { kNamed, kAnonymous };
  explicit ScratchFile(Kind kind = kNamed);
  ~ScratchFile();
  ScratchFile(const ScratchFile &) = delete;
  ScratchFile &operator=(const ScratchFile &) = delete;

  const std::string &Path() const { return m_strPath; }
  // The open descriptor of an anonymous file; -1 for a named one.
  int Descriptor() const { return m_fd; }

 private:
  std::string m_strPath;
  int m_fd = -1;
};

}  // namespace ornxml::tool
