// A temporary file that the tool removes when it is done with it.
#pragma once

#include <string>

namespace ornxml::tool {

// A new, empty file in $TMPDIR (or /tmp), removed when the object ends.
// Throws CommandFailure (could not run) with the system's reason when no file
// can be made there.
class ScratchFile {
 public:
  ScratchFile();
  ~ScratchFile();
  ScratchFile(const ScratchFile &) = delete;
  ScratchFile &operator=(const ScratchFile &) = delete;

  const std::string &Path() const { return m_strPath; }

 private:
  std::string m_strPath;
};

}  // namespace ornxml::tool
