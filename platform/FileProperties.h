// The owner, group, permissions and extended attributes that a file written
// in place of another takes over from it.
#pragma once

#include <sys/stat.h>

#include <string>

// Gives the new file fd the owner, group, mode and extended attributes of the
// file at path that it replaces, which previous describes. Where the process
// may not give the file to that owner or group, it keeps its own and the mode
// grants nobody more than the previous file did; with bOwnerWrites the owner
// may write either way, so a read-only file becomes writable by its owner.
// Extended attributes are copied as far as the file systems allow. Returns
// false, with errno set, when the mode cannot be set.
bool TakeOverFileProperties(int fd, const std::string &path, const struct stat &previous, bool bOwnerWrites);

// Gives the new file fd the mode of a newly created file: 0666 less the
// process's umask. Returns false, with errno set, when it cannot.
bool GiveNewFileMode(int fd);
