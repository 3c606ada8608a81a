// The pugixml tree written as text in the form libxml2 gives a UTF-8
// document: its escapes, namespace declarations before the attributes,
// "<e/>" for an element without content, and a line end after each node
// beside the root. A save writes this text itself, at a fraction of the
// cost of building a libxml2 tree and writing that.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <memory>

// What the XML declaration of the text names.
struct XmlDeclaration {
  const char *pEncoding;  // NULL: no encoding named
  int iStandalone;        // -1: none, 0: "no", 1: "yes"
};

// The bytes of a document's text, in a block that grows without being
// cleared first.
class TextBlock {
 public:
  const char *Data() const { return m_pBytes.get(); }
  size_t Size() const { return m_cbUsed; }
  // Makes room for cb bytes in all before the block grows again.
  void Reserve(size_t cb);

 private:
  friend class TextBuffer;
  std::unique_ptr<char[]> m_pBytes;
  size_t m_cbUsed = 0;
  size_t m_cbCapacity = 0;
};

// Appends the document's text to out, beginning with the declaration when
// pDeclaration is given. True when the text is what libxml2 writes of the
// same tree and XML reads it back; false when the tree holds what libxml2
// must judge (a name or character XML forbids, a repeated attribute, a
// comment holding "--", a namespace declaration libxml2 writes its own way):
// the text is then still the tree, faithfully escaped, for libxml2 to read.
bool AppendTreeText(const pugi::xml_document &document, const XmlDeclaration *pDeclaration,
                    TextBlock &out);
