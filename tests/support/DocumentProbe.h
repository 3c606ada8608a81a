// A COrnXml whose state and protected helpers a test may look at.
#pragma once

#include <string>

#include "OrnXml.h"

class DocumentProbe : public COrnXml {
 public:
  using COrnXml::COrnXml;
  using COrnXml::ToAnsi;
  using COrnXml::xmlCharToString;
  bool IsOpen() const { return m_bOpen != FALSE; }
  xmlDocPtr Document() const { return m_Document; }
  std::u16string DocumentName() const { return static_cast<LPCTSTR>(m_strDocumentName); }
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
};
