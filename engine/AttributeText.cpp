#include "AttributeText.h"

#include <string>

#include "Utf8Text.h"
#include "XmlHolders.h"

void AttributeName(xmlAttrPtr pAttribute, COrnString &strName) {
  const xmlNsPtr pNamespace = pAttribute->ns;
  if (pNamespace == nullptr || pNamespace->prefix == nullptr) {
    XmlTextToString(pAttribute->name, strName);
    return;
  }
  const std::string qualified = std::string(reinterpret_cast<const char *>(pNamespace->prefix)) +
                                ":" + reinterpret_cast<const char *>(pAttribute->name);
  XmlTextToString(reinterpret_cast<const xmlChar *>(qualified.c_str()), strName);
}

void AttributeValue(xmlAttrPtr pAttribute, COrnString &strValue) {
  const xmlNodePtr pChild = pAttribute->children;
  if (pChild == nullptr) {
    strValue.Empty();
  } else if (pChild->next == nullptr && pChild->type == XML_TEXT_NODE) {
    XmlTextToString(pChild->content, strValue);
  } else {
    const XmlCharHolder value(xmlNodeListGetString(pAttribute->doc, pChild, 1));
    XmlTextToString(value.get(), strValue);
  }
}
