// Writing a document tree to a file without ever losing the previous file.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "AtomicFileWrite.h"
#include "OrnTypes.h"

// The outcome of writing a document file.
using DocumentFileResult = FileWriteResult;

// Writes pDocument, in the encoding its declaration names, to the file
// strFileName (UTF-8). A regular file (or a missing one) is replaced by a
// complete, flushed temporary file renamed over it, which takes over the
// replaced file's owner, group, mode and extended attributes as far as the
// process may; a symbolic link keeps its link and the file it designates is
// replaced; an existing file that is not regular (a device, a pipe) is written
// in place. A document without a root element is not written, and a replacing
// write must parse again, or it is refused. When anything fails the previous
// file stays as it was and no temporary file is left.
DocumentFileResult WriteDocumentFile(xmlDocPtr pDocument, const std::string &strFileName);

// libxml2 drops an attribute default that fails its type yet keeps the
// declaration without any default, which it would write as a declaration no
// parser accepts: such declarations are made #IMPLIED, which they mean.
void DeclareDroppedDefaultsImplied(xmlDocPtr pDocument);

// The result of the calling thread's last WriteDocumentFile, for callers that
// write through an operation answering only TRUE or FALSE; such a caller
// clears it before the operation, which may fail before writing anything.
DocumentFileResult &LastDocumentFileResult();

// Writes the document to the file strFileName (NULL: none) as WriteDocumentFile
// does; on failure writes strFailure as an error entry and, when the system
// refused, its reason as an entry of its own. TRUE when written.
BOOL WriteOrReport(xmlDocPtr pDocument, LPCTSTR strFileName, LPCTSTR strFailure);

// Writes the cbText bytes at pText, the whole text of a document, to the
// file strFileName (NULL or "": none) by the same crash-safe writer; with
// bCheckReadBack the written file must parse again or replaces nothing.
// Reports a failure as WriteOrReport does. TRUE when written.
BOOL WriteTextOrReport(const char *pText, size_t cbText, bool bCheckReadBack,
                       LPCTSTR strFileName, LPCTSTR strFailure);
