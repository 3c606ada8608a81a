/*
 * Resolves the parts of an Address that the document interface does not handle itself.
 * OneWordNamesRoot screens a one-word slash path against the root's name. IndexedElement evaluates
 * the indexed form with its prefix bindings and takes its first element. PositionalPath goes the
 * other way, turning an element into an unprefixed path of child positions.
 */
#include "AddressLookup.h"

#include <libxml/xpath.h>

#include "Addressing.h"
#include "ErrorCapture.h"
#include "XPathContext.h"
#include "XmlHolders.h"

namespace ornxml::detail {

bool OneWordNamesRoot(xmlDocPtr pTree, const Address &address) {
  // Only a one-word slash path is checked; an indexed address or any path with a slash passes
  // unchecked.
  if (address.indexed() ||
      std::u16string_view(address.path()).find(u'/') != std::u16string_view::npos)
    return true;
  const xmlNodePtr pRoot = xmlDocGetRootElement(pTree);
  // A tree without a root element fails every one-word path.
  return pRoot != nullptr && NameMatches(pRoot->name, COrnString(address.path()));
}

xmlNodePtr IndexedElement(xmlDocPtr pTree, const Address &address) {
  const std::string expression = IndexedXPathExpression(address.path(), address.index());
  // The capture collects libxml2's messages from binding and evaluation, so a failure throws with
  // its reason.
  ErrorCapture capture;
  const XmlXPathContextHolder context = NewXPathContext(pTree, address.namespaces(), expression);
  const XmlXPathObjectHolder result(
      xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expression.c_str()), context.get()));
  if (!result) throw XPathError(expression, XPathFailure(capture.Errors(), "evaluation failed"));
  // A result that is no node set, such as a number or a string, selects no element rather than
  // failing.
  if (result->type != XPATH_NODESET || result->nodesetval == nullptr) return nullptr;
  const xmlNodeSetPtr pNodes = result->nodesetval;
  // Attribute and text nodes in the set are passed over; the first element found is returned.
  for (int i = 0; i < pNodes->nodeNr; ++i)
    if (pNodes->nodeTab[i]->type == XML_ELEMENT_NODE) return pNodes->nodeTab[i];
  return nullptr;
}

std::u16string PositionalPath(xmlNodePtr pElement) {
  std::u16string path;
  for (xmlNodePtr pNode = pElement; pNode != nullptr && pNode->type == XML_ELEMENT_NODE;
       pNode = pNode->parent) {
    size_t position = 1;
    for (xmlNodePtr pBefore = pNode->prev; pBefore != nullptr; pBefore = pBefore->prev)
      position += pBefore->type == XML_ELEMENT_NODE ? 1 : 0;
    const std::string digits = std::to_string(position);
    // Each step is put in front, so ancestors come before descendants.
    path.insert(0, u"/*[" + std::u16string(digits.begin(), digits.end()) + u"]");
  }
  return path;
}

}  // namespace ornxml::detail
