// Names of new nodes as libxml2's own calls give them.
#pragma once

#include <libxml/dict.h>
#include <libxml/tree.h>

#include <new>
#include <string_view>

namespace ornxml::detail {

inline const xmlChar *XmlChars(std::string_view text) {
  return reinterpret_cast<const xmlChar *>(text.data());
}

// name from pDocument's dictionary, as a parsed document's names are, or a
// copy of its own when the document has none; for the libxml2 calls that
// take over ("eat") a name.
inline xmlChar *DocumentName(xmlDocPtr pDocument, std::string_view name) {
  const int length = static_cast<int>(name.size());
  xmlChar *pName =
      pDocument->dict != nullptr
          ? const_cast<xmlChar *>(xmlDictLookup(pDocument->dict, XmlChars(name), length))
          : xmlStrndup(XmlChars(name), length);
  if (pName == nullptr) throw std::bad_alloc();
  return pName;
}

}  // namespace ornxml::detail
