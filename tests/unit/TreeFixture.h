// Helpers for the tests of addressing, element, attribute and list
// operations: a document object that opens its protected lookups and its
// tree to the test, and ways to load small documents.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "OrnXml.h"
#include "TempDir.h"

inline std::string FixturePath(const std::string &name) {
  return std::string(ORNXML_FIXTURE_DIR) + "/" + name;
}

class TreeProbe : public COrnXml {
 public:
  using COrnXml::FindNode;
  using COrnXml::GetNode;
  using COrnXml::GetRoot;

  BOOL OpenFixture(const std::string &name) { return OpenFile(Wide(FixturePath(name)).c_str()); }

  // Parses the wide text as the document.
  BOOL Parse(const std::u16string &text) {
    std::u16string buffer = text;
    return ParseMemory(buffer.data(), static_cast<int>(buffer.size()));
  }

  xmlDocPtr Document() const { return m_Document; }

  // The tree as libxml2 writes it; "" without a document.
  std::string Dump() const {
    if (m_Document == nullptr) return std::string();
    xmlChar *pText = nullptr;
    int size = 0;
    xmlDocDumpMemory(m_Document, &pText, &size);
    std::string text(reinterpret_cast<const char *>(pText), static_cast<size_t>(size));
    xmlFree(pText);
    return text;
  }
};

// A node as the tests name it: its name, followed by ":" and its text when it
// has no child element ("Config", "Item:one").
inline std::string Label(xmlNodePtr pNode) {
  if (pNode == nullptr) return "(none)";
  std::string label = reinterpret_cast<const char *>(pNode->name);
  for (xmlNodePtr pChild = pNode->children; pChild != nullptr; pChild = pChild->next)
    if (pChild->type == XML_ELEMENT_NODE) return label;
  xmlChar *pText = xmlNodeGetContent(pNode);
  label += ":" + std::string(pText != nullptr ? reinterpret_cast<const char *>(pText) : "");
  xmlFree(pText);
  return label;
}

// A copy of a fixture in a temporary directory, for operations that save.
inline std::u16string CopyFixture(const TempDir &dir, const std::string &name) {
  WriteFile(dir.File(name), ReadFile(FixturePath(name)));
  return dir.WideFile(name);
}
