// Serialising a document to a file descriptor with every byte accounted for.
#pragma once

#include <libxml/tree.h>

#include <cstddef>

// Writes pDocument, in the encoding its declaration names, to fd, which stays
// open. Short writes are continued and interrupted ones retried, so true means
// that every byte reached fd. Output that comes out as UTF-8 but is not
// well-formed UTF-8 fails with EILSEQ. On false errno holds the reason of the
// write that failed, or 0 when libxml2 failed without one.
bool WriteDocumentToDescriptor(xmlDocPtr pDocument, int fd);

// Writes the cb bytes at pBytes to fd, continuing short writes and retrying
// interrupted ones. False, with errno set (EIO for a write that wrote
// nothing), when not every byte reached fd.
bool WriteAllBytes(int fd, const char *pBytes, size_t cb);
