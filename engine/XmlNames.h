// What a caller's names and texts must satisfy before they enter a document,
// so that no saved file becomes unreadable.
#pragma once

#include "OrnTypes.h"

// True for a character that an XML 1.0 document may hold.
bool IsXmlChar(char32_t cp);

// True when strName is an XML name without colons, or two such names joined
// by one colon (a prefix and a local name), and not a name that declares a
// namespace ("xmlns", "xmlns:p").
bool IsXmlQualifiedName(LPCTSTR strName);

// True when strText holds no character that XML 1.0 forbids (controls other
// than tab, line feed and carriage return; U+FFFE; U+FFFF). A lone surrogate
// is allowed: the UTF-8 conversion turns it into U+FFFD.
bool HoldsOnlyXmlChars(LPCTSTR strText);
