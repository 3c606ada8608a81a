// Arbitrary bytes through the modern layer as a user reaches it: parsed,
// queried with XPath (namespace bindings taken from the document), walked
// through element handles, changed through the handles, the document's
// addressed calls and the classic interface underneath, written to memory,
// saved and opened again. The properties: nothing crashes or leaks, bytes the
// layer writes parse again, a save that succeeds leaves a file that opens,
// and, without a DTD (whose declarations change values as they are read),
// that file reads as the document did.
//
// Input: the document's bytes up to the first NUL byte, so that any XML file
// is a seed; the operations are drawn from the rest.
#include <fuzzer/FuzzedDataProvider.h>

#include "../FuzzSupport.h"
#include "ornxml.hpp"

namespace {

const char *const kEncodings[] = {"UTF-8", "UTF-16", "ISO-8859-1", "US-ASCII", "ISO-8859-7"};

const char kEveryElement[] = "/descendant::*[XPATH_INDEX]";
const char16_t kEveryElement16[] = u"/descendant::*[XPATH_INDEX]";

// What the layer shows of a document: every element's names, attributes and
// text, in document order.
std::string Reading(const ornxml::Document &document) {
  std::string reading;
  for (const ornxml::Element &element : document.select("//*")) {
    reading += "<" + element.qualified_name() + "|" + element.namespace_uri();
    for (const ornxml::Attribute &attribute : element.attributes())
      reading += " " + attribute.name + "=" + attribute.value + "|" + attribute.namespace_uri;
    reading += ">" + element.text() + "\n";
  }
  return reading;
}

// The document's prefixes bound as a user binds them for XPath: every
// declared prefix to its namespace, and the root's default namespace to "_".
ornxml::Namespaces DeclaredNamespaces(const ornxml::Document &document) {
  ornxml::Namespaces namespaces = document.root_default_namespace("_");
  for (const std::string &declaration : document.query("//namespace::*").xml()) {
    const size_t colon = declaration.find(':'), equals = declaration.find("=\"");
    if (colon == std::string::npos || equals == std::string::npos || colon > equals) continue;
    namespaces[declaration.substr(colon + 1, equals - colon - 1)] =
        declaration.substr(equals + 2, declaration.size() - equals - 3);
  }
  return namespaces;
}

// Names and texts of the document and a few of every kind, so that
// expressions and changes find what they address.
std::vector<std::string> KnownTexts(const ornxml::Document &document) {
  std::vector<std::string> known = {"", "x", "&amp;", "a b", "p:x", "xmlns", "xmlns:p", "urn:p", "*"};
  for (const ornxml::Element &element : document.select("//*")) {
    known.push_back(element.qualified_name());
    for (const ornxml::Attribute &attribute : element.attributes()) known.push_back(attribute.name);
  }
  return known;
}

class Operations {
 public:
  Operations(FuzzedDataProvider &input, ornxml::Document &document)
      : m_input(input), m_document(document), m_known(KnownTexts(document)) {}

  void Query(const ornxml::Namespaces &namespaces) {
    const std::string expression = Expression();
    try {
      const std::vector<ornxml::Element> elements = m_document.select("//*");
      const ornxml::XPathResult result =
          m_input.ConsumeBool() || elements.empty()
              ? m_document.query(expression, namespaces)
              : elements[Index(elements.size())].query(expression, namespaces);
      result.string();
      result.string<std::u16string>();
      result.strings();
      result.xml();
      result.number();
      result.boolean();
      for (const ornxml::Element &element : result.elements()) Walk(element);
    } catch (const ornxml::XPathError &) {
    }
  }

  // One change through a handle, an address of the document, or the classic
  // interface underneath.
  void Change() {
    const std::vector<ornxml::Element> elements = m_document.select("//*");
    if (elements.empty()) return;
    const uint32_t index = static_cast<uint32_t>(Index(elements.size()));
    const ornxml::Element element = elements[index];
    const ornxml::Address address = ornxml::at(kEveryElement, index + 1);
    const std::string a = Text(), b = Text();
    switch (m_input.ConsumeIntegralInRange(0, 13)) {
      case 0: element.set_text(a); break;
      case 1: element.set_attribute(a, b); break;
      case 2: element.remove_attribute(a); break;
      case 3: element.set_text(Utf16()); break;
      case 4: element.set_attribute(Utf16(), Utf16()); break;
      case 5: m_document.set_text(address, a); break;
      case 6: m_document.add_element(address, a); break;
      case 7: m_document.rename_element(address, a); break;
      case 8: m_document.remove_element(address); break;
      case 9: m_document.set_attribute(address, a, b); break;
      case 10: m_document.rename_attribute(address, a, b); break;
      case 11: m_document.remove_attribute(address, a); break;
      case 12:
        m_document.classic().AddAttribute(kEveryElement16, Wide(a).c_str(), Wide(b).c_str(), index + 1);
        break;
      default:
        m_document.classic().RenameAttribute(kEveryElement16, Wide(a).c_str(), Wide(b).c_str(),
                                             index + 1);
        break;
    }
  }

  // Every reading of the element and of its neighbours.
  void Walk(const ornxml::Element &element) {
    element.name();
    element.qualified_name<std::u16string>();
    element.namespace_uri();
    element.text<std::u16string>();
    element.attributes<std::u16string>();
    element.attribute(Text());
    element.xml();
    element.find(Text());
    if (const std::optional<ornxml::Element> parent = element.parent()) parent->children();
  }

  std::string Encoding() { return kEncodings[Index(sizeof kEncodings / sizeof *kEncodings)]; }
  bool Done() const { return m_input.remaining_bytes() == 0; }

 private:
  size_t Index(size_t count) { return m_input.ConsumeIntegralInRange<size_t>(0, count - 1); }

  std::string Text() {
    if (m_input.ConsumeBool()) return m_input.ConsumeRandomLengthString(64);
    return m_known[Index(m_known.size())];
  }

  // Any UTF-16 units, lone surrogates included.
  std::u16string Utf16() {
    const std::string bytes = m_input.ConsumeRandomLengthString(64);
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      units.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                            static_cast<uint8_t>(bytes[i + 1]) << 8));
    return units;
  }

  static std::u16string Wide(const std::string &text) { return ornxml::TextView(text).utf16(); }

  std::string Expression() {
    switch (m_input.ConsumeIntegralInRange(0, 5)) {
      case 0: return "//" + Text();
      case 1: return "//@" + Text();
      case 2: return "count(//" + Text() + ")";
      case 3: return "namespace::* | ../@*";
      case 4: return "string(//" + Text() + "[" + Text() + "])";
      default: return m_input.ConsumeRandomLengthString(64);
    }
  }

  FuzzedDataProvider &m_input;
  ornxml::Document &m_document;
  std::vector<std::string> m_known;
};

// Bytes the layer wrote parse again, as the layer reads a file.
void RequireReadsBack(const std::filesystem::path &file, const std::string &bytes) {
  WriteWholeFile(file, bytes.data(), bytes.size());
  try {
    ornxml::Document::open(file);
  } catch (const ornxml::Error &) {
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const ScratchFile scratch("modern.xml");
  const std::filesystem::path file = scratch.FilePath();
  const uint8_t *pEnd = static_cast<const uint8_t *>(memchr(data, 0, size));
  const size_t cbDocument = pEnd != nullptr ? static_cast<size_t>(pEnd - data) : size;
  ornxml::Document document;
  try {
    document = ornxml::Document::parse(
        std::string_view(reinterpret_cast<const char *>(data), cbDocument));
  } catch (const ornxml::ParseError &) {
    return 0;
  }
  FuzzedDataProvider input(data + cbDocument, size - cbDocument);
  Operations operations(input, document);
  const ornxml::Namespaces namespaces = DeclaredNamespaces(document);
  operations.Walk(document.root());
  for (int step = 0; step < 8 && !operations.Done(); ++step) {
    if (input.ConsumeBool())
      operations.Change();
    else
      operations.Query(namespaces);
  }
  try {
    RequireReadsBack(file, document.to_bytes(operations.Encoding(), input.ConsumeBool()));
  } catch (const ornxml::UsageError &) {
  }
  try {
    document.save_as(file);
  } catch (const ornxml::IoError &) {
    return 0;
  }
  const ornxml::Document reopened = [&file] {
    try {
      return ornxml::Document::open(file);
    } catch (const ornxml::Error &) {
      abort();
    }
  }();
  if (document.to_string().find("<!DOCTYPE") == std::string::npos)
    Require(Reading(reopened) == Reading(document));
  return 0;
}
