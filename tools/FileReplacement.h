// Replacing a file by bytes the tool made itself (format --in-place) the
// crash-safe way the library saves documents.
#pragma once

#include <string>

namespace ornxml::tool {

// Replaces the regular file at path (the file a symbolic link designates),
// or creates it, with bytes: a temporary file beside it is written, flushed,
// given the replaced file's owner, group and mode, never more (a new file's:
// 0666 less the umask), and renamed over it. On any failure, or a signal
// meanwhile, the file stays as it was and no temporary file is left. Throws
// CommandFailure (could not run) with the system's reason.
void ReplaceFile(const std::string &path, const std::string &bytes);

}  // namespace ornxml::tool
