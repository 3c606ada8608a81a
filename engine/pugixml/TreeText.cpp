#include "TreeText.h"

#include <cstring>

#include "PugiTree.h"
#include "XmlNames.h"

namespace {

// How a byte is written: as it is, as an escape, or judged further.
enum ByteClass : unsigned char {
  kPlain,      // written as it is
  kEnd,        // the terminating NUL
  kEscaped,    // written as its escape
  kForbidden,  // a control character XML forbids
  kMultiByte,  // the first byte of a character beyond ASCII, checked whole
};

struct ByteTable {
  ByteClass classes[256];
};

// bAttribute: the escapes of an attribute value; bEscapes false: text
// written raw (comments, CDATA sections, processing instructions).
constexpr ByteTable MakeTable(bool bEscapes, bool bAttribute) {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) {
    ByteClass eClass = kPlain;
    if (b == 0) eClass = kEnd;
    else if (b >= 0x80) eClass = kMultiByte;
    else if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') eClass = kForbidden;
    else if (bEscapes && (b == '<' || b == '>' || b == '&' || b == '\r')) eClass = kEscaped;
    else if (bAttribute && (b == '"' || b == '\n' || b == '\t')) eClass = kEscaped;
    table.classes[b] = eClass;
  }
  return table;
}

constexpr ByteTable kTextBytes = MakeTable(true, false);
constexpr ByteTable kAttributeBytes = MakeTable(true, true);
constexpr ByteTable kRawBytes = MakeTable(false, false);

const char *EscapeOf(unsigned char b) {
  switch (b) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '"': return "&quot;";
    case '\r': return "&#13;";
    case '\n': return "&#10;";
    default: return "&#9;";
  }
}

// The length of the well-formed UTF-8 character at p that XML allows; 0 for
// anything else.
size_t XmlCharLength(const unsigned char *p) {
  size_t cb = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 ? 2 : 0;
  if (cb == 0 || p[0] > 0xF4) return 0;
  char32_t cp = p[0] & (0x7F >> cb);
  for (size_t i = 1; i < cb; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  const bool bShortest = cb == 2 || (cb == 3 && cp >= 0x800) || (cb == 4 && cp >= 0x10000);
  return bShortest && IsXmlChar(cp) ? cb : 0;
}

bool IsAsciiNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsAsciiNameChar(char c) {
  return IsAsciiNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

class TreeWriter {
 public:
  explicit TreeWriter(std::string &out) : m_Out(out) {}

  void Declaration(const XmlDeclaration &declaration) {
    m_Out += "<?xml version=\"1.0\"";
    if (declaration.pEncoding != nullptr) {
      m_Out += " encoding=\"";
      m_Out += declaration.pEncoding;
      m_Out += '"';
    }
    if (declaration.iStandalone == 0) m_Out += " standalone=\"no\"";
    if (declaration.iStandalone == 1) m_Out += " standalone=\"yes\"";
    m_Out += "?>\n";
  }

  // A node beside the root and everything below it, then a line end.
  void TopLevel(pugi::xml_node node) {
    if (node.type() == pugi::node_element) {
      Subtree(node);
    } else if (node.type() == pugi::node_doctype) {
      m_Out += "<!DOCTYPE";
      if (*node.value() != '\0') m_Out += ' ';
      m_Out += node.value();
      m_Out += '>';
    } else {
      Leaf(node);
      if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) m_bExact = false;
    }
    m_Out += '\n';
  }

  bool Exact() const { return m_bExact; }

 private:
  // The element and its content, walked without recursion: documents may
  // nest deeper than a stack allows.
  void Subtree(pugi::xml_node top) {
    pugi::xml_node node = top;
    for (;;) {
      if (node.type() == pugi::node_element) {
        if (StartTag(node)) {
          node = node.first_child();
          continue;
        }
      } else {
        Leaf(node);
      }
      while (node != top && !node.next_sibling()) {
        node = node.parent();
        EndTag(node);
      }
      if (node == top) return;
      node = node.next_sibling();
    }
  }

  // Writes the start tag; true when content follows, false for "<e/>".
  bool StartTag(pugi::xml_node element) {
    m_Out += '<';
    Name(element.name());
    size_t cAttributes = 0;
    for (pugi::xml_attribute attribute : element.attributes()) {
      ++cAttributes;
      if (pugitree::IsNamespaceDeclaration(attribute.name())) NamespaceDeclaration(attribute);
    }
    for (pugi::xml_attribute attribute : element.attributes())
      if (!pugitree::IsNamespaceDeclaration(attribute.name())) Attribute(attribute);
    if (cAttributes > 1) CheckUniqueNames(element);
    if (!HasContent(element)) {
      m_Out += "/>";
      return false;
    }
    m_Out += '>';
    return true;
  }

  void EndTag(pugi::xml_node element) {
    if (!HasContent(element)) return;  // written as "<e/>"
    m_Out += "</";
    m_Out += element.name();
    m_Out += '>';
  }

  // Empty text is no content to libxml2, which keeps no empty text node and
  // reads no empty CDATA section.
  static bool HasContent(pugi::xml_node element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
      const pugi::xml_node_type eType = child.type();
      if ((eType != pugi::node_pcdata && eType != pugi::node_cdata) || *child.value() != '\0')
        return true;
    }
    return false;
  }

  void Leaf(pugi::xml_node node) {
    switch (node.type()) {
      case pugi::node_pcdata:
        Escaped(node.value(), kTextBytes);
        break;
      case pugi::node_cdata:
        CData(node.value());
        break;
      case pugi::node_comment:
        Comment(node.value());
        break;
      case pugi::node_pi:
        ProcessingInstruction(node);
        break;
      default:  // a declaration or a document type inside the root
        m_bExact = false;
        break;
    }
  }

  void Attribute(pugi::xml_attribute attribute) {
    m_Out += ' ';
    Name(attribute.name());
    m_Out += "=\"";
    Escaped(attribute.value(), kAttributeBytes);
    m_Out += '"';
  }

  // libxml2 writes a namespace name as it stands, leaves "xml" out and drops
  // an empty prefixed declaration: only a plain one is written here alike.
  void NamespaceDeclaration(pugi::xml_attribute attribute) {
    const char *pName = attribute.name(), *pValue = attribute.value();
    const bool bPrefixed = pName[5] == ':';
    if ((bPrefixed && (*pValue == '\0' || std::strcmp(pName + 6, "xml") == 0)) ||
        pValue[std::strcspn(pValue, "<>&\"'\t\n\r")] != '\0')
      m_bExact = false;
    Attribute(attribute);
  }

  // XML forbids an attribute named twice, which pugixml reads.
  void CheckUniqueNames(pugi::xml_node element) {
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
      for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
        if (std::strcmp(a.name(), b.name()) == 0) m_bExact = false;
  }

  // A name: ASCII name characters with at most one colon inside are what
  // both pugixml and libxml2 read alike; libxml2 judges any other.
  void Name(const char *pName) {
    const char *p = pName;
    if (!IsAsciiNameStart(*p)) m_bExact = false;
    int cColons = 0;
    for (; *p != '\0'; ++p) {
      if (*p == ':') ++cColons;
      else if (!IsAsciiNameChar(*p)) m_bExact = false;
    }
    if (cColons > 1 || (cColons == 1 && p[-1] == ':')) m_bExact = false;
    m_Out.append(pName, static_cast<size_t>(p - pName));
  }

  void Comment(const char *pText) {
    const size_t cb = std::strlen(pText);
    if (std::strstr(pText, "--") != nullptr || (cb > 0 && pText[cb - 1] == '-')) m_bExact = false;
    m_Out += "<!--";
    Escaped(pText, kRawBytes);
    m_Out += "-->";
  }

  // As libxml2 writes one: "<?target?>" without data.
  void ProcessingInstruction(pugi::xml_node node) {
    const char *pTarget = node.name(), *pData = node.value();
    if (strcasecmp(pTarget, "xml") == 0 || std::strstr(pData, "?>") != nullptr) m_bExact = false;
    m_Out += "<?";
    Name(pTarget);
    if (*pData != '\0') {
      m_Out += ' ';
      Escaped(pData, kRawBytes);
    }
    m_Out += "?>";
  }

  // A "]]>" inside ends one section and begins the next, as libxml2 splits
  // it; an empty section is none.
  void CData(const char *pText) {
    for (const char *pEnd; (pEnd = std::strstr(pText, "]]>")) != nullptr; pText = pEnd + 2) {
      m_Out += "<![CDATA[";
      Escaped(std::string(pText, pEnd + 2).c_str(), kRawBytes);
      m_Out += "]]>";
    }
    if (*pText == '\0') return;
    m_Out += "<![CDATA[";
    Escaped(pText, kRawBytes);
    m_Out += "]]>";
  }

  // Writes the text through the table, run by run of plain bytes.
  void Escaped(const char *pText, const ByteTable &table) {
    const auto *p = reinterpret_cast<const unsigned char *>(pText);
    for (;;) {
      const unsigned char *pRun = p;
      while (table.classes[*p] == kPlain) ++p;
      m_Out.append(reinterpret_cast<const char *>(pRun), static_cast<size_t>(p - pRun));
      switch (table.classes[*p]) {
        case kEnd:
          return;
        case kEscaped:
          m_Out += EscapeOf(*p++);
          break;
        case kMultiByte: {
          const size_t cb = XmlCharLength(p);
          if (cb == 0) m_bExact = false;
          const size_t cbWritten = cb == 0 ? 1 : cb;
          m_Out.append(reinterpret_cast<const char *>(p), cbWritten);
          p += cbWritten;
          break;
        }
        default:  // kForbidden: libxml2 refuses the text
          m_bExact = false;
          m_Out += static_cast<char>(*p++);
          break;
      }
    }
  }

  std::string &m_Out;
  bool m_bExact = true;
};

}  // namespace

bool AppendTreeText(const pugi::xml_document &document, const XmlDeclaration *pDeclaration,
                    std::string &out) {
  TreeWriter writer(out);
  if (pDeclaration != nullptr) writer.Declaration(*pDeclaration);
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
    writer.TopLevel(node);
  return writer.Exact();
}
