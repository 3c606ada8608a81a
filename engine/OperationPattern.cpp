#include "OperationPattern.h"

#include "EngineAccess.h"
#include "XmlNames.h"

namespace {

bool Accepts(const ChangeArgument &argument) {
  if (argument.strText == nullptr) return false;
  switch (argument.eKind) {
    case ArgumentKind::NewName:
      return IsXmlQualifiedName(argument.strText);
    case ArgumentKind::Content:
      return HoldsOnlyXmlChars(argument.strText);
    case ArgumentKind::Lookup:
      break;
  }
  return true;
}

}  // namespace

bool ReachElement(COrnXml &xml, const OperationTexts &operation, const NodeAddress &address,
                  std::initializer_list<ChangeArgument> arguments, xmlNodePtr &pElement) {
  const xmlDocPtr pDocument = EngineAccess::OpenDocument(xml, operation.strNotOpen);
  if (pDocument == nullptr || address.strPath == nullptr) return false;
  for (const ChangeArgument &argument : arguments)
    if (!Accepts(argument)) return false;
  return LocateElement(pDocument, address, pElement);
}
