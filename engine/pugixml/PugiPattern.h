// The reading and changing patterns of the shared operations, applied to the
// pugixml document object: its element type and its lookup of an address.
#pragma once

#include "OperationPattern.h"
#include "PugiXml.h"

template <>
struct EngineElement<COrnPugiXml> {
  using type = pugi::xml_node;
};

// Looks up the addressed element in the open document: a slash path as
// FindNode(strNodeName, NodePtr) does, with its trace; an XPath location path
// with pugixml's XPath. The element belongs to the document.
bool LocateElement(const pugi::xml_document &document, const NodeAddress &address,
                   pugi::xml_node &element);

// The steps before reading or changing on the pugixml engine.
bool ReachElement(COrnPugiXml &xml, const OperationTexts &operation, const NodeAddress &address,
                  std::initializer_list<ChangeArgument> arguments, pugi::xml_node &element);
