// What every element, attribute and list operation shares: its table of trace
// texts, its entry line, and the two patterns it follows, the reading one and
// the changing one. An operation adds only its texts, its address and what it
// reads or changes.
#pragma once

#include <initializer_list>
#include <vector>

#include "Addressing.h"
#include "OrnXml.h"
#include "Trace.h"
#include "Utf8Text.h"

// The trace texts of one operation: the entry formats of its indexed and
// slash-path forms, its exit line and its error line when no document is open.
struct OperationTexts {
  LPCTSTR strIndexedEntry;
  LPCTSTR strPlainEntry;
  LPCTSTR strExit;
  LPCTSTR strNotOpen;
};

// Writes the entry line of the form the address stands for: the path first,
// then args, and in the indexed form the index last. The exit line follows
// when the returned scope ends.
template <typename... Args>
TraceScope EnterOperation(const OperationTexts &texts, const NodeAddress &address, Args... args) {
  if (address.bIndexed)
    return TraceScope(texts.strExit, texts.strIndexedEntry, address.strPath, args...,
                      address.dwIndexElement);
  return TraceScope(texts.strExit, texts.strPlainEntry, address.strPath, args...);
}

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
// test, with the operation's error line, the arguments' check and the lookup.
// True with the element, which belongs to the document, when all pass.
bool ReachElement(COrnXml &xml, const OperationTexts &operation, const NodeAddress &address,
                  std::initializer_list<ChangeArgument> arguments, xmlNodePtr &pElement);

// The reading pattern: the steps before, then read(element) gives the result.
template <typename Reader>
BOOL ReadAddressed(COrnXml &xml, const OperationTexts &operation, const NodeAddress &address,
                   Reader read) {
  xmlNodePtr pElement = nullptr;
  if (!ReachElement(xml, operation, address, {}, pElement)) return FALSE;
  return read(pElement) ? TRUE : FALSE;
}

// The changing pattern: the steps before, the UTF-8 conversion of the
// arguments, the change, and Save through the object's virtual table when
// bAutoSave is set and the change counts as done. A refused argument gives
// FALSE before anything is looked up; one too long to convert, before
// anything is changed.
template <typename Change>
BOOL ChangeAddressed(COrnXml &xml, const OperationTexts &operation, const NodeAddress &address,
                     std::initializer_list<ChangeArgument> arguments, BOOL bAutoSave,
                     Change change) {
  xmlNodePtr pElement = nullptr;
  if (!ReachElement(xml, operation, address, arguments, pElement)) return FALSE;
  ChangeTexts texts;
  texts.reserve(arguments.size());
  for (const ChangeArgument &argument : arguments)
    if (texts.emplace_back(argument.strText).Refused()) return FALSE;
  const bool bDone = change(pElement, texts);
  if (bDone && bAutoSave) xml.Save();
  return bDone ? TRUE : FALSE;
}
