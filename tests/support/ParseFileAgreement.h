// Whether OpenFile builds the tree xmlParseFile builds for a file: the two
// trees, written out whole (declarations included), must be the same, or
// both must be refused. Notation declarations live in a hash table, which
// orders them by the hash of their names; with the names in the parser's
// dictionary that order differs, so they are compared apart, sorted.
#pragma once

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/hash.h>
#include <libxml/tree.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "DocumentProbe.h"
#include "OrnTextConversion.h"
#include "XmlHolders.h"

// The document as libxml2 writes it; "" for none.
inline std::string Serialized(xmlDocPtr pDocument) {
  if (pDocument == nullptr) return std::string();
  xmlChar *pText = nullptr;
  int size = 0;
  xmlDocDumpMemory(pDocument, &pText, &size);
  XmlCharHolder text(pText);
  return pText == nullptr ? std::string() : std::string(reinterpret_cast<const char *>(pText), size);
}

// The document's notation declarations, sorted: name, public and system
// identifier of each.
inline std::vector<std::string> SortedNotations(xmlDocPtr pDocument) {
  std::vector<std::string> notations;
  if (pDocument == nullptr || pDocument->intSubset == nullptr || pDocument->intSubset->notations == nullptr)
    return notations;
  xmlHashScan(
      static_cast<xmlHashTablePtr>(pDocument->intSubset->notations),
      [](void *pPayload, void *pList, const xmlChar *) {
        const auto *pNotation = static_cast<xmlNotationPtr>(pPayload);
        auto text = [](const xmlChar *p) { return p ? std::string(reinterpret_cast<const char *>(p)) : "-"; };
        static_cast<std::vector<std::string> *>(pList)->push_back(
            text(pNotation->name) + " " + text(pNotation->PublicID) + " " + text(pNotation->SystemID));
      },
      &notations);
  std::sort(notations.begin(), notations.end());
  return notations;
}

// The document as libxml2 writes it, its notation declarations left out.
inline std::string SerializedWithoutNotations(xmlDocPtr pDocument) {
  if (pDocument == nullptr || pDocument->intSubset == nullptr) return Serialized(pDocument);
  void *pNotations = std::exchange(pDocument->intSubset->notations, nullptr);
  std::string text = Serialized(pDocument);
  pDocument->intSubset->notations = pNotations;
  return text;
}

inline void ExpectTreeOfParseFile(const std::string &strPath) {
  XmlDocHolder reference(xmlParseFile(strPath.c_str()));
  DocumentProbe xml;
  const BOOL bOpened = xml.OpenFile(Utf8ToWide(strPath.data(), strPath.size()).c_str());
  EXPECT_EQ(bOpened != FALSE, reference != nullptr) << strPath;
  EXPECT_EQ(SerializedWithoutNotations(xml.Document()), SerializedWithoutNotations(reference.get()))
      << strPath;
  EXPECT_EQ(SortedNotations(xml.Document()), SortedNotations(reference.get())) << strPath;
}
