// Writing what the tool made itself (format) to standard output or a file,
// the crash-safe way the library saves documents.
#pragma once

#include <string>

#include "AtomicFileWrite.h"

namespace ornxml::tool {

// Replaces the regular file at path (the file a symbolic link designates),
// or creates it, with what write writes: a temporary file beside it is written, flushed,
// given the replaced file's owner, group and mode, never more (a new file's:
// 0666 less the umask), and renamed over it. On any failure, or a signal
// meanwhile, the file stays as it was and no temporary file is left. A file
// that is not regular (a device, a pipe) is written in place. Throws
// CommandFailure (could not run) with the system's reason.
void ReplaceFile(const std::string &path, const DescriptorWriter &write);

// Writes to target as write writes: "-" or any name of standard output gets
// it there, after what std::cout holds; any other target as ReplaceFile
// writes it. Throws CommandFailure (could not run) with the system's reason.
void WriteOutput(const std::string &target, const DescriptorWriter &write);

}  // namespace ornxml::tool
