// A COrnXml whose state, protected lookups and helpers a test may look at,
// with ways to load small documents.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "FixturePath.h"
#include "OrnXml.h"
#include "WideText.h"

class DocumentProbe : public COrnXml {
 public:
  using COrnXml::COrnXml;
  using COrnXml::FindNode;
  using COrnXml::GetNode;
  using COrnXml::GetRoot;
  using COrnXml::ToAnsi;
  using COrnXml::xmlCharToString;

  bool IsOpen() const { return m_bOpen != FALSE; }
  bool IsStreaming() const { return m_bSaxParsing != FALSE; }
  xmlDocPtr Document() const { return m_Document; }
  std::u16string DocumentName() const { return static_cast<LPCTSTR>(m_strDocumentName); }

  // Opens the named file of the fixtures folder.
  BOOL OpenFixture(const std::string &name) { return OpenFile(Wide(FixturePath(name)).c_str()); }

  // Parses the wide text as the document.
  BOOL Parse(const std::u16string &text) {
    std::u16string buffer = text;
    return ParseMemory(buffer.data(), static_cast<int>(buffer.size()));
  }

  // The name of the document's root element as UTF-8, "" without one.
  std::string RootName() const {
    xmlNodePtr root = m_Document != nullptr ? xmlDocGetRootElement(m_Document) : nullptr;
    return root != nullptr ? reinterpret_cast<const char *>(root->name) : "";
  }
  // The text of the whole document's root element as UTF-8.
  std::string RootText() const {
    xmlNodePtr root = m_Document != nullptr ? xmlDocGetRootElement(m_Document) : nullptr;
    if (root == nullptr) return "";
    xmlChar *text = xmlNodeGetContent(root);
    std::string result = text != nullptr ? reinterpret_cast<const char *>(text) : "";
    xmlFree(text);
    return result;
  }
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
