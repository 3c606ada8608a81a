// Element and attribute lists from the pugixml tree, with the records and
// the ownership of the libxml2 engine's lists.
#include "DocumentTexts.h"
#include "ListRecords.h"
#include "PugiPattern.h"
#include "PugiTree.h"

namespace {

// The records of the list it held are released first, through the object.
BOOL ReadElementListAt(COrnPugiXml &xml, const NodeAddress &address, ElementList &List) {
  const TraceScope trace = EnterOperation(kReadElementList, address);
  xml.ReleaseList(List);
  return ReadAddressed(xml, kReadElementList, address, [&List](pugi::xml_node element) {
    AddElementRecords<PugiTree>(element, List);
    return true;
  });
}

BOOL ReadAttributeListAt(COrnPugiXml &xml, const NodeAddress &address, AttributeList &List) {
  const TraceScope trace = EnterOperation(kReadAttributeList, address);
  List.RemoveAll();  // the caller owns the records it held
  return ReadAddressed(xml, kReadAttributeList, address, [&List](pugi::xml_node element) {
    AddAttributeRecords<PugiTree>(element, List);
    return true;
  });
}

}  // namespace

void COrnPugiXml::ReleaseList(ElementList &List) {
  TraceScope trace(kReleaseListExit, kReleaseListEntry);
  DeleteElementRecords(List);
}

BOOL COrnPugiXml::ReadElementList(COrnString strNodePath, ElementList &List,
                                  DWORD dwIndexElement) {
  return ReadElementListAt(*this, ByXPath(strNodePath, dwIndexElement), List);
}

BOOL COrnPugiXml::ReadElementList(COrnString strNodePath, ElementList &List) {
  return ReadElementListAt(*this, BySlashPath(strNodePath), List);
}

BOOL COrnPugiXml::ReadAttributeList(COrnString strNodePath, AttributeList &List,
                                    DWORD dwIndexElement) {
  return ReadAttributeListAt(*this, ByXPath(strNodePath, dwIndexElement), List);
}

BOOL COrnPugiXml::ReadAttributeList(COrnString strNodePath, AttributeList &List) {
  return ReadAttributeListAt(*this, BySlashPath(strNodePath), List);
}
