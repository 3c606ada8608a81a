// Reading a document for the layers over the document object: a buffer with
// parser options of the caller's choice, and a file by the bytes of its name,
// the one reading of files behind both OpenFile forms, so that a name wide
// text cannot carry is read with the same parser settings and the same bound
// on entity expansion.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "OrnTypes.h"

class iCOrnXml;

// The tree of at most iSize characters of the wide text, read as ParseMemory
// reads it (UTF-8 whatever the declaration names, the declared encoding kept
// for saving) but with libxml2's parser options iOptions in place of the
// process-wide defaults. NULL when the text holds no well-formed document or
// breaks the bound on entity expansion (which XML_PARSE_HUGE lifts). The
// caller owns the tree.
xmlDocPtr ReadDocumentBuffer(const TCHAR *pBuffer, int iSize, int iOptions);

// The encoding named by the text's XML declaration, or "" when it names none.
std::string DeclaredEncoding(const std::string &text);

// The standalone declaration of the text as libxml2 keeps it: 1 for "yes",
// 0 for "no", -1 when the XML declaration names none.
int DeclaredStandalone(const std::string &text);

// True when libxml2 has a converter for the encoding pName, so that it can
// read and write it.
bool IsKnownEncoding(const char *pName);

// The document in the file as OpenFile(strFilename) reads it; NULL when the
// file cannot be read, is not well-formed or breaks the expansion bound. The
// caller owns the document.
xmlDocPtr ReadDocumentFile(const char *pFileName);

// The document in the file as OpenFile(strFilename, strEncoding, iOptions)
// reads it: in the named encoding (NULL: detected) with libxml2's parser
// options; XML_PARSE_HUGE lifts the expansion bound. NULL as above, and for
// an encoding libxml2 does not know.
xmlDocPtr ReadDocumentFile(const char *pFileName, const char *pEncoding, int iOptions);

// CreateXMLFile of any engine, through xml's own table: parses the template
// of an empty root element strRoot, saves it as strFilename, gives the file
// the attributes dwFileAttributes and closes the document again; traced as
// CreateXMLFile. TRUE when the file was written.
BOOL CreateThroughInterface(iCOrnXml &xml, LPCTSTR strFilename, DWORD dwFileAttributes,
                            LPCTSTR strRoot);
