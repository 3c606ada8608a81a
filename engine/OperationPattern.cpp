/*
 * Binds the shared steps before an operation to the libxml2 engine, taking its open flag and
 * document through EngineAccess for LocateElement.
 */
#include "OperationPattern.h"

#include "EngineAccess.h"

bool ReachElement(COrnXml &xml, const OperationTexts &operation, const NodeAddress &address,
                  std::initializer_list<ChangeArgument> arguments, xmlNodePtr &pElement) {
  return ReachAddressedElement(
      EngineAccess::IsOpen(xml), operation, address, arguments, pElement,
      [&](xmlNodePtr &pFound) { return LocateElement(EngineAccess::Document(xml), address, pFound); });
}
