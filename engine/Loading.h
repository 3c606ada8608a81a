// Reading a document buffer with parser options of the caller's choice, for
// the layers over the document object that offer them.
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
xmlDocPtr ReadDocumentBuffer(const TCHAR *pBuffer, int iSize, int iOptions);

// The encoding named by the text's XML declaration, or "" when it names none.
std::string DeclaredEncoding(const std::string &text);

// True when libxml2 has a converter for the encoding pName, so that it can
// read and write it.
bool IsKnownEncoding(const char *pName);
