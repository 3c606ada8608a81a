// The two patterns every element, attribute and list operation follows, the
// reading one and the changing one. An operation adds only its trace scope,
// its address and what it reads or changes.
#pragma once

#include <initializer_list>
#include <vector>

#include "Addressing.h"
#include "OrnXml.h"
#include "Utf8Text.h"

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

// The UTF-8 forms of a change's arguments, in order. A change takes the
// element and these, changes the tree and tells whether it counts as done.
using ChangeTexts = std::vector<Utf8Text>;

// The steps before reading or changing, after the entry line: the one open
// test, with the operation's error text, the arguments' check and the lookup.
// True with the element, which belongs to the document, when all pass.
bool ReachElement(COrnXml &xml, LPCTSTR strNotOpenError, const NodeAddress &address,
                  std::initializer_list<ChangeArgument> arguments, xmlNodePtr &pElement);

// The reading pattern: the steps before, then read(element) gives the result.
template <typename Reader>
BOOL ReadAddressed(COrnXml &xml, LPCTSTR strNotOpenError, const NodeAddress &address, Reader read) {
  xmlNodePtr pElement = nullptr;
  if (!ReachElement(xml, strNotOpenError, address, {}, pElement)) return FALSE;
  return read(pElement) ? TRUE : FALSE;
}

// The changing pattern: the steps before, the UTF-8 conversion of the
// arguments, the change, and Save through the object's virtual table when
// bAutoSave is set and the change counts as done. A refused argument gives
// FALSE before anything is looked up; one too long to convert, before
// anything is changed.
template <typename Change>
BOOL ChangeAddressed(COrnXml &xml, LPCTSTR strNotOpenError, const NodeAddress &address,
                     std::initializer_list<ChangeArgument> arguments, BOOL bAutoSave,
                     Change change) {
  xmlNodePtr pElement = nullptr;
  if (!ReachElement(xml, strNotOpenError, address, arguments, pElement)) return FALSE;
  ChangeTexts texts;
  texts.reserve(arguments.size());
  for (const ChangeArgument &argument : arguments)
    if (texts.emplace_back(argument.strText).Refused()) return FALSE;
  const bool bDone = change(pElement, texts);
  if (bDone && bAutoSave) xml.Save();
  return bDone ? TRUE : FALSE;
}
