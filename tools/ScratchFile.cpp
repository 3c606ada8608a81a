#include "ScratchFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ExitStatus.h"

namespace ornxml::tool {

ScratchFile::ScratchFile() {
  const char *directory = std::getenv("TMPDIR");
  std::string pattern = std::string(directory != nullptr && *directory ? directory : "/tmp") +
                        "/ornxml-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0)
    throw CommandFailure{EXIT_CANNOT_RUN, pattern.substr(0, pattern.rfind('/')) + ": " + strerror(errno)};
  close(fd);
  m_strPath = name.data();
}

ScratchFile::~ScratchFile() { unlink(m_strPath.c_str()); }

}  // namespace ornxml::tool
