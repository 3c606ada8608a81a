// Element and attribute lists: the list classes, and the operations that fill
// them from the tree (ReadElementList, ReadAttributeList) and free element
// lists (ReleaseList).
#include <memory>
#include <new>

#include "AttributeText.h"
#include "OperationPattern.h"
#include "OrnXml.h"
#include "DocumentTexts.h"
#include "Trace.h"
#include "Utf8Text.h"

AttributeList &AttributeList::operator=(const AttributeList &List) {
  m_Array = List.m_Array;
  return *this;
}
AttributeList::~AttributeList() = default;
ElementList &ElementList::operator=(const ElementList &List) {
  m_Array = List.m_Array;
  return *this;
}
ElementList::~ElementList() = default;

namespace {


// Frees an element record together with its attribute records.
void DeleteElementRecord(_element *pRecord) {
  for (unsigned int j = 0; j < pRecord->Attributes.Size(); ++j) delete pRecord->Attributes.GetAt(j);
  pRecord->Attributes.RemoveAll();
  delete pRecord;
}

struct ElementRecordDeleter {
  void operator()(_element *pRecord) const { DeleteElementRecord(pRecord); }
};

// The wide names of the attributes met so far in one list, by the address
// of libxml2's name: siblings mostly repeat their attributes' names, which a
// parsed tree holds once in its dictionary. The tree does not change while a
// list is read, so an address stands for one text.
class AttributeNames {
 public:
  void NameOf(const xmlChar *pName, COrnString &strName) {
    for (const Known &known : m_Known)
      if (known.pName == pName && pName != nullptr) {
        strName = known.strName;
        return;
      }
    XmlTextToString(pName, strName);
    Known &slot = m_Known[m_uNext++ % kSlots];
    slot = {pName, strName};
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

// Appends a record for each attribute of pElement, in document order, named
// by its local name, as callers of the lists compare names. A record that
// cannot be allocated is left out.
void AddAttributeRecords(xmlNodePtr pElement, AttributeList &List, AttributeNames &names) {
  for (xmlAttrPtr pAttr = pElement->properties; pAttr != nullptr; pAttr = pAttr->next) {
    std::unique_ptr<_attr> record(new (std::nothrow) _attr);
    if (!record) continue;
    names.NameOf(pAttr->name, record->strName);
    AttributeValue(pAttr, record->strValue);
    List.Add(record.get());
    record.release();
  }
}

// Appends a record for each child element of pElement, with its attributes.
void AddElementRecords(xmlNodePtr pElement, ElementList &List) {
  AttributeNames names;
  for (xmlNodePtr pChild = pElement->children; pChild != nullptr; pChild = pChild->next) {
    if (pChild->type != XML_ELEMENT_NODE) continue;
    std::unique_ptr<_element, ElementRecordDeleter> record(new (std::nothrow) _element);
    if (!record) continue;
    XmlTextToString(pChild->name, record->strName);
    AddAttributeRecords(pChild, record->Attributes, names);
    List.Add(record.get());
    record.release();
  }
}

// The records of the list it held are released first, through the object.
BOOL ReadElementListAt(COrnXml &xml, const NodeAddress &address, ElementList &List) {
  const TraceScope trace = EnterOperation(kReadElementList, address);
  xml.ReleaseList(List);
  return ReadAddressed(xml, kReadElementList, address, [&List](xmlNodePtr pElement) {
    AddElementRecords(pElement, List);
    return true;
  });
}

BOOL ReadAttributeListAt(COrnXml &xml, const NodeAddress &address, AttributeList &List) {
  const TraceScope trace = EnterOperation(kReadAttributeList, address);
  List.RemoveAll();  // the caller owns the records it held
  return ReadAddressed(xml, kReadAttributeList, address, [&List](xmlNodePtr pElement) {
    AttributeNames names;
    AddAttributeRecords(pElement, List, names);
    return true;
  });
}

}  // namespace

void COrnXml::ReleaseList(ElementList &List) {
  TraceScope trace(kReleaseListExit,
                   kReleaseListEntry);
  for (unsigned int i = 0; i < List.Size(); ++i)
    if (_element *pRecord = List.GetAt(i)) DeleteElementRecord(pRecord);
  List.RemoveAll();
}

BOOL COrnXml::ReadElementList(COrnString strNodePath, ElementList &List, DWORD dwIndexElement) {
  return ReadElementListAt(*this, ByXPath(strNodePath, dwIndexElement), List);
}

BOOL COrnXml::ReadElementList(COrnString strNodePath, ElementList &List) {
  return ReadElementListAt(*this, BySlashPath(strNodePath), List);
}

BOOL COrnXml::ReadAttributeList(COrnString strNodePath, AttributeList &List, DWORD dwIndexElement) {
  return ReadAttributeListAt(*this, ByXPath(strNodePath, dwIndexElement), List);
}

BOOL COrnXml::ReadAttributeList(COrnString strNodePath, AttributeList &List) {
  return ReadAttributeListAt(*this, BySlashPath(strNodePath), List);
}
