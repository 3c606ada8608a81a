// Serialising a document to a file descriptor with every byte accounted for.
#pragma once

#include <libxml/tree.h>

// Writes pDocument, in the encoding its declaration names, to fd, which stays
// open. Short writes are continued and interrupted ones retried, so true means
// that every byte reached fd. Output that comes out as UTF-8 but is not
// well-formed UTF-8 fails with EILSEQ. On false errno holds the reason of the
// write that failed, or 0 when libxml2 failed without one.
bool WriteDocumentToDescriptor(xmlDocPtr pDocument, int fd);
