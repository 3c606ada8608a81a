// PENDING: element and attribute lists (tree-access issue).
#include "OrnXml.h"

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

BOOL COrnXml::ReadElementList(COrnString, ElementList &, DWORD) { return FALSE; }
BOOL COrnXml::ReadElementList(COrnString, ElementList &) { return FALSE; }
BOOL COrnXml::ReadAttributeList(COrnString, AttributeList &, DWORD) { return FALSE; }
BOOL COrnXml::ReadAttributeList(COrnString, AttributeList &) { return FALSE; }
void COrnXml::ReleaseList(ElementList &) {}
