// Writing a document tree to a file without ever losing the previous file.
#pragma once

#include <libxml/tree.h>

#include <string>

// Writes pDocument, in the encoding its declaration names, to the file
// strFileName (UTF-8). A regular file (or a missing one) is replaced by a
// complete, flushed temporary file renamed over it; a symbolic link keeps its
// link and the file it designates is replaced; an existing file that is not
// regular (a device, a pipe) is written in place. A document without a root
// element is not written, and a replacing write must parse again, or it is
// refused. Returns false, leaving the previous file as it was, when anything
// fails.
bool WriteDocumentFile(xmlDocPtr pDocument, const std::string &strFileName);
