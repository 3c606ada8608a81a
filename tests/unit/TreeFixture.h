// Helpers for the tests of addressing, element, attribute and list
// operations: how a node is named in expectations, and copies of fixtures
// for operations that save.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "DocumentProbe.h"
#include "FixturePath.h"
#include "TempDir.h"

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
