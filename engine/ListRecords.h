// The records of the element and attribute lists, built from any engine's
// tree and freed by one piece of code. A tree policy gives the builders the
// element's children and attributes:
//   Node, FirstChild, Next, IsNull, IsElement, Name (local name, UTF-8)
//   Attribute, FirstAttribute, NextAttribute, IsNull,
//   ListedName(element, attribute) (the local name, NULL for what is no
//   attribute to callers), Value, SameName(known, name) (true when the attribute
//   name, never NULL, is the same text as the known one, NULL for none)
#pragma once

#include <libxml/xmlstring.h>

#include <cstddef>
#include <memory>
#include <new>

#include "OrnXmlLists.h"
#include "RecordStorage.h"
#include "Utf8Text.h"

// Frees an element record together with its attribute records.
inline void DeleteElementRecord(_element *pRecord) {
  for (unsigned int j = 0; j < pRecord->Attributes.Size(); ++j) delete pRecord->Attributes.GetAt(j);
  pRecord->Attributes.RemoveAll();
  delete pRecord;
}

// Frees every record of List (and their attribute records) and empties it.
inline void DeleteElementRecords(ElementList &List) {
  for (unsigned int i = 0; i < List.Size(); ++i)
    if (_element *pRecord = List.GetAt(i)) DeleteElementRecord(pRecord);
  List.RemoveAll();
}

struct ElementRecordDeleter {
  void operator()(_element *pRecord) const { DeleteElementRecord(pRecord); }
};

// The wide names of the attributes met so far in one list: siblings mostly
// repeat their attributes' names. The tree tells when a known name is the
// same (Tree::SameName): a parsed libxml2 tree holds each name once in its
// dictionary, so the address tells; a tree that holds a copy per attribute
// compares the bytes. The tree does not change while a list is read, so an
// address stands for one text.
template <typename Tree>
class AttributeNames {
 public:
  void NameOf(const xmlChar *pName, COrnString &strName) {
    if (pName != nullptr)
      for (const Known &known : m_Known)
        if (Tree::SameName(known.pName, pName)) {
          strName = known.strName;
          return;
        }
    XmlTextToString(pName, strName);
    Known &slot = m_Known[m_uNext++ % kSlots];
    slot.pName = pName;
    slot.strName = strName;
  }

 private:
  static constexpr unsigned int kSlots = 8;
  struct Known {
    const xmlChar *pName = nullptr;
    COrnString strName;
  };
  Known m_Known[kSlots];
  unsigned int m_uNext = 0;
};

// The block room for a record of each attribute of the element: namespace
// declarations that the tree holds as attributes are counted too, which
// spares the pass their names for a few unused bytes.
template <typename Tree>
std::size_t AttributeRoom(typename Tree::Node element) {
  std::size_t cbRoom = 0;
  for (typename Tree::Attribute attribute = Tree::FirstAttribute(element);
       !Tree::IsNull(attribute); attribute = Tree::NextAttribute(attribute))
    cbRoom += RecordBlock::RoomFor(sizeof(_attr));
  return cbRoom;
}

// The block room for the records of the element's child elements and their
// attributes.
template <typename Tree>
std::size_t ElementRoom(typename Tree::Node element) {
  std::size_t cbRoom = 0;
  for (typename Tree::Node child = Tree::FirstChild(element); !Tree::IsNull(child);
       child = Tree::Next(child))
    if (Tree::IsElement(child))
      cbRoom += RecordBlock::RoomFor(sizeof(_element)) + AttributeRoom<Tree>(child);
  return cbRoom;
}

// Appends a record for each attribute of the element, in document order,
// named by its local name, as callers of the lists compare names. A record
// that cannot be allocated is left out.
template <typename Tree>
void AddAttributeRecords(typename Tree::Node element, AttributeList &List, AttributeNames<Tree> &names,
                         RecordBlock &block) {
  for (typename Tree::Attribute attribute = Tree::FirstAttribute(element);
       !Tree::IsNull(attribute); attribute = Tree::NextAttribute(attribute)) {
    const xmlChar *pName = Tree::ListedName(element, attribute);
    if (pName == nullptr) continue;
    std::unique_ptr<_attr> record(NewRecord<_attr>(block));
    if (!record) continue;
    names.NameOf(pName, record->strName);
    Tree::Value(attribute, record->strValue);
    List.Add(record.get());
    record.release();
  }
}

// Appends a record for each attribute of the element, the records of the list
// in one allocation.
template <typename Tree>
void AddAttributeRecords(typename Tree::Node element, AttributeList &List) {
  AttributeNames<Tree> names;
  RecordBlock block(AttributeRoom<Tree>(element));
  AddAttributeRecords<Tree>(element, List, names, block);
}

// Appends a record for each child element of the element, with its
// attributes, all of them in one allocation.
template <typename Tree>
void AddElementRecords(typename Tree::Node element, ElementList &List) {
  AttributeNames<Tree> names;
  RecordBlock block(ElementRoom<Tree>(element));
  for (typename Tree::Node child = Tree::FirstChild(element); !Tree::IsNull(child);
       child = Tree::Next(child)) {
    if (!Tree::IsElement(child)) continue;
    std::unique_ptr<_element, ElementRecordDeleter> record(NewRecord<_element>(block));
    if (!record) continue;
    XmlTextToString(Tree::Name(child), record->strName);
    AddAttributeRecords<Tree>(child, record->Attributes, names, block);
    List.Add(record.get());
    record.release();
  }
}
