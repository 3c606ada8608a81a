// Element and attribute lists: the list classes, and the operations that fill
// them from the tree (ReadElementList, ReadAttributeList) and free element
// lists (ReleaseList).
#include "AttributeText.h"
#include "ListRecords.h"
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


// The libxml2 tree as the list builders see it.
struct LibxmlListTree {
  using Node = xmlNodePtr;
  using Attribute = xmlAttrPtr;
  static xmlNodePtr FirstChild(xmlNodePtr pNode) { return pNode->children; }
  static xmlNodePtr Next(xmlNodePtr pNode) { return pNode->next; }
  static bool IsNull(xmlNodePtr pNode) { return pNode == nullptr; }
  static bool IsElement(xmlNodePtr pNode) { return pNode->type == XML_ELEMENT_NODE; }
  static const xmlChar *Name(xmlNodePtr pNode) { return pNode->name; }
  static xmlAttrPtr FirstAttribute(xmlNodePtr pNode) { return pNode->properties; }
  static xmlAttrPtr NextAttribute(xmlAttrPtr pAttr) { return pAttr->next; }
  static bool IsNull(xmlAttrPtr pAttr) { return pAttr == nullptr; }
  static const xmlChar *ListedName(xmlNodePtr, xmlAttrPtr pAttr) { return pAttr->name; }
  // A parsed tree holds each name once, in its dictionary.
  static bool SameName(const xmlChar *pKnown, const xmlChar *pName) { return pKnown == pName; }
  static void Value(xmlAttrPtr pAttr, COrnString &strValue) { AttributeValue(pAttr, strValue); }
};

// The records of the list it held are released first, through the object.
BOOL ReadElementListAt(COrnXml &xml, const NodeAddress &address, ElementList &List) {
  const TraceScope trace = EnterOperation(kReadElementList, address);
  xml.ReleaseList(List);
  return ReadAddressed(xml, kReadElementList, address, [&List](xmlNodePtr pElement) {
    AddElementRecords<LibxmlListTree>(pElement, List);
    return true;
  });
}

BOOL ReadAttributeListAt(COrnXml &xml, const NodeAddress &address, AttributeList &List) {
  const TraceScope trace = EnterOperation(kReadAttributeList, address);
  List.RemoveAll();  // the caller owns the records it held
  return ReadAddressed(xml, kReadAttributeList, address, [&List](xmlNodePtr pElement) {
    AddAttributeRecords<LibxmlListTree>(pElement, List);
    return true;
  });
}

}  // namespace

void COrnXml::ReleaseList(ElementList &List) {
  TraceScope trace(kReleaseListExit,
                   kReleaseListEntry);
  DeleteElementRecords(List);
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
