// Attribute values of a stream as a tree gives them. Without entity
// substitution the stream reads a value with its references as written:
// libxml2 keeps "&name;" and writes an "&" that stood for itself as "&#38;";
// a tree resolves both when the value is read.
#pragma once

#include <libxml/tree.h>

#include <string>

// Counts the copy of one entity's text before it is used; false refuses it.
using EntityCopy = bool (*)(void *pContext, xmlEntityPtr pEntity);

// Appends pValue to strOut with every reference resolved as a tree resolves
// it: a character reference gives its character, a predefined entity its
// character, an internal entity its replacement text (resolved in turn), an
// undeclared or external entity nothing. pDeclarations holds the document's
// declared entities (NULL for none). False when countCopy refused an entity
// or the entities nest deeper than libxml2 allows.
bool AppendResolvedValue(const xmlChar *pValue, xmlDocPtr pDeclarations, std::string &strOut,
                         EntityCopy countCopy, void *pContext);
