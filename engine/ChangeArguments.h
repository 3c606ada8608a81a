// The text arguments of a change and what each must satisfy before it enters
// a document, so that no saved file becomes unreadable.
#pragma once

#include "OrnTypes.h"

// What a text argument of a change becomes, and so what it must satisfy
// besides not being NULL.
enum class ArgumentKind {
  NewName,  // an element or attribute name: an XML name, optionally prefixed
  Content,  // element text or an attribute value: only characters XML allows
  Lookup,   // the name of something the element may already have
};

struct ChangeArgument {
  LPCTSTR strText;
  ArgumentKind eKind;
};

// True when the argument is given and satisfies what its kind requires.
bool AcceptsArgument(const ChangeArgument &argument);
