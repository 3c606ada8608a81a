// Names of new nodes as libxml2's own calls give them.
#pragma once

#include <libxml/xmlstring.h>  // first: older releases' dict.h uses xmlChar without it
#include <libxml/dict.h>
#include <libxml/tree.h>

#include <array>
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

// DocumentName with the last few names of a document remembered: building
// asks for the same few names over and over, and comparing with them costs
// far less than a dictionary lookup. The names stay the dictionary's; the
// owner forgets them when the document's tree ends.
class RecentNames {
 public:
  xmlChar *Of(xmlDocPtr pDocument, std::string_view name) {
    if (pDocument->dict == nullptr) return DocumentName(pDocument, name);  // a copy for each
    if (pDocument->dict != m_pDict) {
      Forget();
      m_pDict = pDocument->dict;
    }
    for (const Entry &entry : m_entries)
      if (entry.length == name.size() && entry.pName != nullptr && SameBytes(entry.pName, name))
        return entry.pName;
    xmlChar *pName = DocumentName(pDocument, name);
    m_entries[m_next] = Entry{pName, name.size()};
    m_next = (m_next + 1) % m_entries.size();
    return pName;
  }

  void Forget() { *this = RecentNames(); }

 private:
  struct Entry {
    xmlChar *pName = nullptr;
    size_t length = 0;
  };

  // Names are short: a loop costs less than a call of memcmp.
  static bool SameBytes(const xmlChar *pName, std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i)
      if (pName[i] != static_cast<xmlChar>(name[i])) return false;
    return true;
  }

  xmlDictPtr m_pDict = nullptr;
  std::array<Entry, 4> m_entries{};
  size_t m_next = 0;
};

}  // namespace ornxml::detail
