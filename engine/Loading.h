// Reading a document file or buffer as the document object does, for the
// layers over it that take names or options it cannot carry.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "OrnTypes.h"

// The tree of at most iSize characters of the wide text, read as ParseMemory
// reads it (UTF-8 whatever the declaration names, the declared encoding kept
// for saving) but with libxml2's parser options iOptions in place of the
// process-wide defaults. NULL when the text holds no well-formed document or
// breaks the bound on entity expansion (which XML_PARSE_HUGE lifts). The
// caller owns the tree.
// The tree of the file as OpenFile(strFilename) reads it: libxml2's
// process-wide defaults apply, as to xmlParseFile. NULL when the file holds no
// well-formed document or breaks the bound on entity expansion. The caller
// owns the tree.
xmlDocPtr ReadDocumentFile(const char *pFileName);

// The tree of the file as OpenFile(strFilename, strEncoding, iOptions) reads
// it: in the named encoding (NULL: detected), with libxml2's parser options
// iOptions; XML_PARSE_HUGE lifts the bound on entity expansion. The caller
// owns the tree.
xmlDocPtr ReadDocumentFile(const char *pFileName, const char *pEncoding, int iOptions);

xmlDocPtr ReadDocumentBuffer(const TCHAR *pBuffer, int iSize, int iOptions);

// The encoding named by the text's XML declaration, or "" when it names none.
std::string DeclaredEncoding(const std::string &text);

// True when libxml2 has a converter for the encoding pName, so that it can
// read and write it.
bool IsKnownEncoding(const char *pName);
