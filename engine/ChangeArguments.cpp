/*
 * Checks a change's text argument against what its kind requires before it enters a document.
 */
#include "ChangeArguments.h"

#include "XmlNames.h"

bool AcceptsArgument(const ChangeArgument &argument) {
  if (argument.strText == nullptr) return false;
  switch (argument.eKind) {
    case ArgumentKind::NewName:
      return IsXmlQualifiedName(argument.strText);
    case ArgumentKind::Content:
      return HoldsOnlyXmlChars(argument.strText);
    // A lookup name need only be given; its syntax is not checked.
    case ArgumentKind::Lookup:
      break;
  }
  return true;
}
