// What every element, attribute and list operation shares: its table of trace
// texts, its entry line, and the two patterns it follows, the reading one and
// the changing one. An operation adds only its texts, its address and what it
// reads or changes.
#pragma once

#include <initializer_list>
#include <vector>

#include "Addressing.h"
#include "ChangeArguments.h"
#include "OperationTexts.h"
#include "OrnXml.h"
#include "Trace.h"
#include "Utf8Text.h"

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

// The UTF-8 forms of a change's arguments, in order. A change takes the
// element and these, changes the tree and tells whether it counts as done.
using ChangeTexts = std::vector<Utf8Text>;

// The steps before reading or changing, after the entry line, for any engine:
// the one open test, with the operation's error line, the arguments' check
// and locate(element), the engine's lookup of the address.
template <typename Element, typename Locate>
bool ReachAddressedElement(BOOL bOpen, const OperationTexts &operation, const NodeAddress &address,
                           std::initializer_list<ChangeArgument> arguments, Element &element,
                           Locate locate) {
  if (!bOpen) {
    COrnLog::GetInstance()->AddError(operation.strNotOpen);
    return false;
  }
  if (address.strPath == nullptr) return false;
  for (const ChangeArgument &argument : arguments)
    if (!AcceptsArgument(argument)) return false;
  return locate(element);
}

// The element type of an engine's tree: what its lookups hand out.
template <typename Engine>
struct EngineElement;
template <>
struct EngineElement<COrnXml> {
  using type = xmlNodePtr;
};

// The steps before reading or changing on the libxml2 engine. True with the
// element, which belongs to the document, when all pass.
bool ReachElement(COrnXml &xml, const OperationTexts &operation, const NodeAddress &address,
                  std::initializer_list<ChangeArgument> arguments, xmlNodePtr &pElement);

// The reading pattern: the steps before, then read(element) gives the result.
template <typename Engine, typename Reader>
BOOL ReadAddressed(Engine &xml, const OperationTexts &operation, const NodeAddress &address,
                   Reader read) {
  typename EngineElement<Engine>::type element{};
  if (!ReachElement(xml, operation, address, {}, element)) return FALSE;
  return read(element) ? TRUE : FALSE;
}

// The changing pattern: the steps before, the UTF-8 conversion of the
// arguments, the change, and Save through the object's virtual table when
// bAutoSave is set and the change counts as done. A refused argument gives
// FALSE before anything is looked up; one too long to convert, before
// anything is changed.
template <typename Engine, typename Change>
BOOL ChangeAddressed(Engine &xml, const OperationTexts &operation, const NodeAddress &address,
                     std::initializer_list<ChangeArgument> arguments, BOOL bAutoSave,
                     Change change) {
  typename EngineElement<Engine>::type element{};
  if (!ReachElement(xml, operation, address, arguments, element)) return FALSE;
  ChangeTexts texts;
  texts.reserve(arguments.size());
  for (const ChangeArgument &argument : arguments)
    if (texts.emplace_back(argument.strText).Refused()) return FALSE;
  const bool bDone = change(element, texts);
  if (bDone && bAutoSave) xml.Save();
  return bDone ? TRUE : FALSE;
}
