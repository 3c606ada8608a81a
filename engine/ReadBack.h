// Whether what libxml2 wrote of a document parses again. libxml2 can write
// what it cannot read back: a character the encoding lacks becomes a
// character reference even inside a name, and declarations that came from a
// parameter entity are written expanded without it. Such output must never
// replace a file or be handed out as the document.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <string>

// True when the document, written in pEncoding (NULL: the encoding its
// declaration names), may not read back: it has declarations, or the encoding
// cannot hold every character. Other documents need no second read, which
// would double the cost of writing them.
bool MayNotReadBack(xmlDocPtr pDocument, const char *pEncoding);

// True when the document, written in pEncoding (NULL: the encoding its
// declaration names, or none), comes out as UTF-8. Its bytes must then be
// well-formed UTF-8, which Utf8Check confirms as they are written at a small
// part of a second read's cost: a text set from bytes that are not UTF-8
// would otherwise give a file that no parser reads.
bool WritesUtf8(xmlDocPtr pDocument, const char *pEncoding);

// True when the file parses again. The reader streams, so checking needs
// little memory. The parser's size limits do not apply: a document read with
// XML_PARSE_HUGE must write too.
bool FileReadsBack(const std::string &path);

// True when the cb bytes at pBytes parse again, as FileReadsBack checks.
bool BytesReadBack(const char *pBytes, size_t cb);
