#include "TreeText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PugiTree.h"

namespace {

// How a byte is written: as it is, as an escape, or judged further.
enum ByteClass : unsigned char {
  kPlain,      // written as it is
  kEnd,        // the terminating NUL
  kEscaped,    // written as its escape
  kForbidden,  // a control character XML forbids
  kNonCharacterLead,  // 0xEF, which begins U+FFFE and U+FFFF among others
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
    else if (b == 0xEF) eClass = kNonCharacterLead;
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

// The first byte at or after p that is not plain, looked at four at a time.
const unsigned char *PlainRunEnd(const unsigned char *p, const ByteTable &table) {
  for (;; p += 4) {
    if (table.classes[p[0]] != kPlain) return p;
    if (table.classes[p[1]] != kPlain) return p + 1;
    if (table.classes[p[2]] != kPlain) return p + 2;
    if (table.classes[p[3]] != kPlain) return p + 3;
  }
}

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

// True for U+FFFE or U+FFFF at p, which XML forbids. The tree's text is
// well-formed UTF-8 by the time it is written (pugixml reads only checked
// bytes, and every other text is converted from UTF-16 or comes from
// libxml2), so this is the one check a character beyond ASCII needs.
bool IsNonCharacter(const unsigned char *p) {
  return p[0] == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF);
}

// The ASCII bytes that may begin a name and those that may stand inside
// one, the colon aside.
struct NameTable {
  bool bStart[256];
  bool bInside[256];
};

constexpr NameTable MakeNameTable() {
  NameTable table{};
  for (int b = 0; b < 256; ++b) {
    const bool bLetter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
    table.bStart[b] = bLetter;
    table.bInside[b] = bLetter || (b >= '0' && b <= '9') || b == '-' || b == '.';
  }
  return table;
}

constexpr NameTable kNameBytes = MakeNameTable();

// True for "xmlns" and "xmlns:...", which libxml2 writes before the
// attributes; the full rule decides on these few.
bool MayDeclareNamespace(const char *pName) {
  return pName[0] == 'x' && std::strncmp(pName, "xmlns", 5) == 0 &&
         pugitree::IsNamespaceDeclaration(pName);
}

}  // namespace

void TextBlock::Reserve(size_t cb) {
  if (cb <= m_cbCapacity) return;
  std::unique_ptr<char[]> pBytes(new char[cb]);
  if (m_cbUsed > 0) std::memcpy(pBytes.get(), m_pBytes.get(), m_cbUsed);
  m_pBytes = std::move(pBytes);
  m_cbCapacity = cb;
}

// Writes into the block through a cursor, which goes back to the block's
// length at the end.
class TextBuffer {
 public:
  explicit TextBuffer(TextBlock &out) : m_Out(out) {
    m_Out.Reserve(m_Out.m_cbUsed + 65536);
    Aim();
  }
  ~TextBuffer() { m_Out.m_cbUsed = Used(); }
  TextBuffer(const TextBuffer &) = delete;
  TextBuffer &operator=(const TextBuffer &) = delete;

  // Short pieces, most of a document's, are copied without a call, as two
  // words that may overlap.
  void Put(const char *p, size_t cb) {
    if (static_cast<size_t>(m_pLimit - m_pCursor) < cb) Grow(cb);
    if (cb >= 8 && cb <= 16) {
      CopyWord<uint64_t>(m_pCursor, p);
      CopyWord<uint64_t>(m_pCursor + cb - 8, p + cb - 8);
    } else if (cb >= 4 && cb < 8) {
      CopyWord<uint32_t>(m_pCursor, p);
      CopyWord<uint32_t>(m_pCursor + cb - 4, p + cb - 4);
    } else if (cb < 4) {
      for (size_t i = 0; i < cb; ++i) m_pCursor[i] = p[i];
    } else {
      std::memcpy(m_pCursor, p, cb);
    }
    m_pCursor += cb;
  }
  void Put(char c) {
    if (m_pCursor == m_pLimit) Grow(1);
    *m_pCursor++ = c;
  }
  void Put(const char *pText) { Put(pText, std::strlen(pText)); }
  size_t Used() const { return static_cast<size_t>(m_pCursor - m_Out.m_pBytes.get()); }

  // Moves the bytes from at to the end before those from atTarget on.
  void MoveBack(size_t atTarget, size_t at) {
    char *pBytes = m_Out.m_pBytes.get();
    std::rotate(pBytes + atTarget, pBytes + at, m_pCursor);
  }

 private:
  void Grow(size_t cb) {
    m_Out.m_cbUsed = Used();
    m_Out.Reserve(2 * m_Out.m_cbCapacity + cb);
    Aim();
  }
  void Aim() {
    m_pCursor = m_Out.m_pBytes.get() + m_Out.m_cbUsed;
    m_pLimit = m_Out.m_pBytes.get() + m_Out.m_cbCapacity;
  }

  template <typename Word>
  static void CopyWord(char *pTo, const char *pFrom) {
    Word word;
    std::memcpy(&word, pFrom, sizeof word);
    std::memcpy(pTo, &word, sizeof word);
  }

  TextBlock &m_Out;
  char *m_pCursor = nullptr;
  char *m_pLimit = nullptr;
};

namespace {

class TreeWriter {
 public:
  explicit TreeWriter(TextBlock &out) : m_Out(out) {}

  void Declaration(const XmlDeclaration &declaration) {
    m_Out.Put("<?xml version=\"1.0\"");
    if (declaration.pEncoding != nullptr) {
      m_Out.Put(" encoding=\"");
      m_Out.Put(declaration.pEncoding);
      m_Out.Put('"');
    }
    if (declaration.iStandalone == 0) m_Out.Put(" standalone=\"no\"");
    if (declaration.iStandalone == 1) m_Out.Put(" standalone=\"yes\"");
    m_Out.Put("?>\n");
  }

  // A node beside the root and everything below it, then a line end.
  void TopLevel(pugi::xml_node node) {
    const pugi::xml_node_type eType = node.type();
    if (eType == pugi::node_element) {
      Subtree(node);
    } else if (eType == pugi::node_doctype) {
      // libxml2 writes a document of an XHTML 1.0 type in XHTML's own forms.
      if (std::strstr(node.value(), "//DTD XHTML 1.0 ") != nullptr) m_bExact = false;
      m_Out.Put("<!DOCTYPE");
      if (*node.value() != '\0') m_Out.Put(' ');
      m_Out.Put(node.value());
      m_Out.Put('>');
    } else {
      Leaf(node, eType);
      if (eType == pugi::node_pcdata || eType == pugi::node_cdata) m_bExact = false;
    }
    m_Out.Put('\n');
  }

  bool Exact() const { return m_bExact; }

 private:
  // The element and its content, walked without recursion: documents may
  // nest deeper than a stack allows. The depth, not a comparison of nodes,
  // tells when the walk is back at the top: each is a call into pugixml.
  void Subtree(pugi::xml_node node) {
    size_t cDepth = 0;
    pugi::xml_node_type eType = pugi::node_element;
    pugi::xml_node next;
    for (;;) {
      if (eType == pugi::node_element) {
        const pugi::xml_node first = StartTag(node);
        if (first) {
          node = first;
          ++cDepth;
          eType = node.type();
          continue;
        }
      } else {
        Leaf(node, eType);
      }
      for (;;) {
        if (cDepth == 0) return;
        next = node.next_sibling();
        if (next) break;
        node = node.parent();
        --cDepth;
        EndTag(node);
      }
      node = next;
      eType = node.type();
    }
  }

  // Writes the start tag; returns the first child when content follows,
  // none for "<e/>".
  pugi::xml_node StartTag(pugi::xml_node element) {
    m_Out.Put('<');
    Name(element.name());
    size_t atDeclarationsEnd = m_Out.Used();
    m_Names.clear();
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
      const char *pName = attribute.name();
      m_Names.push_back(pName);
      const size_t atThis = m_Out.Used();
      Attribute(pName, attribute.value());
      if (MayDeclareNamespace(pName)) {
        CheckDeclaration(pName, attribute.value());
        m_Out.MoveBack(atDeclarationsEnd, atThis);
        atDeclarationsEnd += m_Out.Used() - atThis;
      }
    }
    if (m_Names.size() > 1) CheckUniqueNames();
    const pugi::xml_node first = element.first_child();
    if (!first || !HasContent(first)) {
      m_Out.Put("/>");
      return pugi::xml_node();
    }
    m_Out.Put('>');
    return first;
  }

  void EndTag(pugi::xml_node element) {
    m_Out.Put("</");
    m_Out.Put(element.name());
    m_Out.Put('>');
  }

  // Empty text is no content to libxml2, which keeps no empty text node.
  static bool HasContent(pugi::xml_node first) {
    for (pugi::xml_node child = first; child; child = child.next_sibling())
      if (child.type() != pugi::node_pcdata || *child.value() != '\0') return true;
    return false;
  }

  void Leaf(pugi::xml_node node, pugi::xml_node_type eType) {
    switch (eType) {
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

  void Attribute(const char *pName, const char *pValue) {
    m_Out.Put(' ');
    Name(pName);
    m_Out.Put("=\"");
    Escaped(pValue, kAttributeBytes);
    m_Out.Put('"');
  }

  // libxml2 writes a namespace name as it stands, leaves "xml" out and drops
  // an empty prefixed declaration and one of "xmlns": only a plain one is
  // written here alike.
  void CheckDeclaration(const char *pName, const char *pValue) {
    const bool bPrefixed = pName[5] == ':';
    if ((bPrefixed && (*pValue == '\0' || std::strcmp(pName + 6, "xml") == 0 ||
                       std::strcmp(pName + 6, "xmlns") == 0)) ||
        pValue[std::strcspn(pValue, "<>&\"'\t\n\r")] != '\0')
      m_bExact = false;
  }

  // XML forbids an attribute named twice, which pugixml reads.
  void CheckUniqueNames() {
    for (size_t i = 0; i < m_Names.size(); ++i)
      for (size_t j = i + 1; j < m_Names.size(); ++j)
        if (m_Names[i][0] == m_Names[j][0] && std::strcmp(m_Names[i], m_Names[j]) == 0)
          m_bExact = false;
  }

  // A name: ASCII name characters with at most one colon inside are what
  // both pugixml and libxml2 read alike; libxml2 judges any other.
  void Name(const char *pName) {
    const auto *p = reinterpret_cast<const unsigned char *>(pName);
    if (!kNameBytes.bStart[*p]) m_bExact = false;
    for (;;) {
      while (kNameBytes.bInside[*p]) ++p;
      if (*p == '\0') break;
      if (*p != ':' || p[1] == '\0' || std::strchr(reinterpret_cast<const char *>(p) + 1, ':'))
        m_bExact = false;
      ++p;
    }
    m_Out.Put(pName, static_cast<size_t>(reinterpret_cast<const char *>(p) - pName));
  }

  void Comment(const char *pText) {
    const size_t cb = std::strlen(pText);
    if (std::strstr(pText, "--") != nullptr || (cb > 0 && pText[cb - 1] == '-')) m_bExact = false;
    m_Out.Put("<!--");
    Escaped(pText, kRawBytes);
    m_Out.Put("-->");
  }

  // As libxml2 writes one: "<?target?>" without data.
  void ProcessingInstruction(pugi::xml_node node) {
    const char *pTarget = node.name(), *pData = node.value();
    if (strcasecmp(pTarget, "xml") == 0 || std::strstr(pData, "?>") != nullptr) m_bExact = false;
    m_Out.Put("<?");
    Name(pTarget);
    if (*pData != '\0') {
      m_Out.Put(' ');
      Escaped(pData, kRawBytes);
    }
    m_Out.Put("?>");
  }

  // A "]]>" inside ends one section and begins the next, as libxml2 splits
  // it. An empty section is read by some libxml2 releases and dropped by
  // others: libxml2 judges it.
  void CData(const char *pText) {
    if (*pText == '\0') {
      m_bExact = false;
      m_Out.Put("<![CDATA[]]>");
      return;
    }
    for (const char *pEnd; (pEnd = std::strstr(pText, "]]>")) != nullptr; pText = pEnd + 2) {
      m_Out.Put("<![CDATA[");
      Escaped(std::string(pText, pEnd + 2).c_str(), kRawBytes);
      m_Out.Put("]]>");
    }
    if (*pText == '\0') return;
    m_Out.Put("<![CDATA[");
    Escaped(pText, kRawBytes);
    m_Out.Put("]]>");
  }

  // Writes the text through the table, run by run of plain bytes.
  void Escaped(const char *pText, const ByteTable &table) {
    const auto *p = reinterpret_cast<const unsigned char *>(pText);
    for (;;) {
      const unsigned char *pRun = p;
      p = PlainRunEnd(p, table);
      m_Out.Put(reinterpret_cast<const char *>(pRun), static_cast<size_t>(p - pRun));
      switch (table.classes[*p]) {
        case kEnd:
          return;
        case kEscaped:
          m_Out.Put(EscapeOf(*p++));
          break;
        case kNonCharacterLead:
          if (IsNonCharacter(p)) m_bExact = false;
          m_Out.Put(static_cast<char>(*p++));
          break;
        default:  // kForbidden: libxml2 refuses the text
          m_bExact = false;
          m_Out.Put(static_cast<char>(*p++));
          break;
      }
    }
  }

  TextBuffer m_Out;
  std::vector<const char *> m_Names;  // the attribute names of the element at hand
  bool m_bExact = true;
};

}  // namespace

bool AppendTreeText(const pugi::xml_document &document, const XmlDeclaration *pDeclaration,
                    TextBlock &out) {
  TreeWriter writer(out);
  if (pDeclaration != nullptr) writer.Declaration(*pDeclaration);
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
    writer.TopLevel(node);
  return writer.Exact();
}
