/*
 * Converts an attribute's value to wide text, joining its children only when there are several or
 * the one child is not text.
 */
#include "AttributeText.h"

#include "Utf8Text.h"
#include "XmlHolders.h"

void AttributeValue(xmlAttrPtr pAttribute, COrnString &strValue) {
  const xmlNodePtr pChild = pAttribute->children;
  if (pChild == nullptr) {
    strValue.Empty();
  } else if (pChild->next == nullptr && pChild->type == XML_TEXT_NODE) {
    XmlTextToString(pChild->content, strValue);
  } else {
    // The 1 has libxml2 replace entity references with their text in the joined value.
    const XmlCharHolder value(xmlNodeListGetString(pAttribute->doc, pChild, 1));
    XmlTextToString(value.get(), strValue);
  }
}
