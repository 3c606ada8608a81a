// Bytes decoded into a sequence of changing operations on a document, both
// addressing methods, then SaveAs. The properties: a file the library saved
// always opens again, and every element reads the same after as before.
//
// Input: one byte choosing the document, then records of an operation byte,
// an index byte and three texts. A text is a length byte and that many
// little-endian wide characters; a length byte with its top bit set picks one
// of a few known paths and names instead, so that changes find their element.
#include "../FuzzSupport.h"

namespace {

const char16_t *const kDocuments[] = {
    u"<Config a=\"1\"><Item>one</Item><Item>two</Item><Group id=\"g\"><Item>x</Item></Group></Config>",
    u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Config>\n  <Item name=\"é\">crème</Item>\n</Config>",
    u"<!DOCTYPE Config [<!ENTITY e \"ent\">]>\n<Config xmlns:p=\"urn:p\"><p:Item p:k=\"v\">&e;</p:Item></Config>",
};

const char16_t *const kKnownTexts[] = {
    u"Config", u"Config/Item", u"Config/Group/Item", u"/Config/Item", u"//Item", u"Item",
    u"/descendant::*[XPATH_INDEX]", u"a", u"id", u"p:Item", u"new", u"&e; &amp; & <x>", u"",
};

class Input {
 public:
  Input(const uint8_t *data, size_t size) : m_pData(data), m_pEnd(data + size) {}
  bool Empty() const { return m_pData == m_pEnd; }
  uint8_t Byte() { return m_pData == m_pEnd ? 0 : *m_pData++; }
  std::u16string Text() {
    const uint8_t length = Byte();
    if (length & 0x80) return kKnownTexts[(length & 0x7F) % (sizeof kKnownTexts / sizeof *kKnownTexts)];
    std::u16string text;
    for (uint8_t i = 0; i < length && m_pEnd - m_pData >= 2; ++i, m_pData += 2)
      text.push_back(static_cast<char16_t>(m_pData[0] | m_pData[1] << 8));
    return text.substr(0, text.find(u'\0'));
  }

 private:
  const uint8_t *m_pData;
  const uint8_t *m_pEnd;
};

void Apply(iCOrnXml &xml, uint8_t operation, DWORD dwIndex, const std::u16string &a,
           const std::u16string &b, const std::u16string &c) {
  const LPCTSTR path = a.c_str(), first = b.c_str(), second = c.c_str();
  const bool bIndexed = operation & 1;
  switch ((operation >> 1) % 9) {
    case 0: bIndexed ? xml.SetElementText(path, first, dwIndex) : xml.SetElementText(path, first); break;
    case 1: bIndexed ? xml.AddElement(path, first, dwIndex) : xml.AddElement(path, first); break;
    case 2: bIndexed ? xml.RenameElement(path, first, dwIndex) : xml.RenameElement(path, first); break;
    case 3: bIndexed ? xml.DeleteElement(path, dwIndex) : xml.DeleteElement(path); break;
    case 4:
      bIndexed ? xml.SetAttributeValue(path, first, second, dwIndex) : xml.SetAttributeValue(path, first, second);
      break;
    case 5: bIndexed ? xml.AddAttribute(path, first, second, dwIndex) : xml.AddAttribute(path, first, second); break;
    case 6:
      bIndexed ? xml.RenameAttribute(path, first, second, dwIndex) : xml.RenameAttribute(path, first, second);
      break;
    case 7: bIndexed ? xml.DeleteAttribute(path, first, dwIndex) : xml.DeleteAttribute(path, first); break;
    default: {
      COrnString strValue;
      bIndexed ? xml.ReadAttribut(path, first, strValue, dwIndex) : xml.ReadAttribut(path, first, strValue);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static ScratchFile scratch("edited.xml");
  Input input(data, size);
  std::u16string document = kDocuments[input.Byte() % (sizeof kDocuments / sizeof *kDocuments)];
  XmlObject xml = NewObject();
  Require(xml->ParseMemory(document.data(), static_cast<int>(document.size())) == TRUE);
  for (int step = 0; step < 16 && !input.Empty(); ++step) {
    const uint8_t operation = input.Byte();
    const DWORD dwIndex = input.Byte() % 4;
    const std::u16string a = input.Text(), b = input.Text(), c = input.Text();
    Apply(*xml, operation, dwIndex, a, b, c);
  }
  const std::vector<ElementReading> before = ReadEveryElement(*xml, 100);
  if (!xml->SaveAs(scratch.Path())) return 0;
  XmlObject reopened = NewObject();
  Require(reopened->OpenFile(scratch.Path()) == TRUE);
  Require(ReadEveryElement(*reopened, 100) == before);
  return 0;
}
