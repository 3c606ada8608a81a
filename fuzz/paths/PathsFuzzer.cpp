// Arbitrary path texts and element indexes through both addressing methods,
// with every reading operation, over one fixed document. The first four bytes
// are the index, the rest the path as little-endian wide text.
#include "../FuzzSupport.h"

namespace {

// The fixed target: a namespace prefix, a repeated element name, nesting, a comment, non-ASCII
// names and values including a surrogate pair, and a CDATA section.
TCHAR kDocument[] =
    u"<?xml version=\"1.0\"?>\n<Config xmlns:p=\"urn:p\" version=\"2\">\n"
    u"  <Item name=\"first\">one</Item>\n  <Item name=\"second\">two</Item>\n"
    u"  <Group id=\"net\">\n    <Item>three</Item>\n    <p:Item p:id=\"x\">four</p:Item>\n  </Group>\n"
    u"  <!-- c --><Ünïcödé ключ=\"значение\">漢字 \U0001F600</Ünïcödé><![CDATA[<raw>]]>\n</Config>";

iCOrnXml &Document() {
  static XmlObject xml = [] {
    XmlObject object = NewObject();
    // The document is parsed once per process on first use. The length leaves out the terminating
    // NUL, which sizeof counts.
    Require(object->ParseMemory(kDocument, sizeof kDocument / sizeof(TCHAR) - 1) == TRUE);
    return object;
  }();
  return *xml;
}

// With pdwIndex null, the overloads without an index are used; otherwise *pdwIndex is passed.
// Text, attribute and child lookups must agree on whether the element exists, and each listed
// attribute must be readable by its name.
void ReadWith(iCOrnXml &xml, LPCTSTR strPath, const DWORD *pdwIndex) {
  COrnString strText;
  const BOOL bFound = pdwIndex ? xml.GetElementText(strPath, strText, *pdwIndex)
                               : xml.GetElementText(strPath, strText);
  AttributeList attributes;
  const BOOL bListed = pdwIndex ? xml.ReadAttributeList(strPath, attributes, *pdwIndex)
                                : xml.ReadAttributeList(strPath, attributes);
  Require(bFound == bListed);  // both find the element or neither does
  for (unsigned int i = 0; i < attributes.Size(); ++i) {
    COrnString strValue;
    const BOOL bRead = pdwIndex ? xml.ReadAttribut(strPath, attributes.GetAt(i)->strName, strValue, *pdwIndex)
                                : xml.ReadAttribut(strPath, attributes.GetAt(i)->strName, strValue);
    Require(bRead == TRUE);
    // The caller deletes each attribute record once its name has been used.
    delete attributes.GetAt(i);
  }
  ElementList children;
  const BOOL bChildren = pdwIndex ? xml.ReadElementList(strPath, children, *pdwIndex)
                                  : xml.ReadElementList(strPath, children);
  Require(bChildren == bFound);
  // Children are returned through the document's ReleaseList.
  xml.ReleaseList(children);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Fewer than four bytes cannot supply the index.
  if (size < 4) return 0;
  DWORD dwIndex;
  // memcpy avoids an unaligned read; the index is taken in host byte order.
  memcpy(&dwIndex, data, sizeof dwIndex);
  int iLength = 0;
  auto raw = WideBuffer(data + 4, size - 4, iLength);
  std::u16string path(raw.get(), static_cast<size_t>(iLength));
  // Cut at the first NUL, so c_str() gives exactly the text the callee reads.
  path = path.substr(0, path.find(u'\0'));
  iCOrnXml &xml = Document();
  ReadWith(xml, path.c_str(), nullptr);
  ReadWith(xml, path.c_str(), &dwIndex);
  return 0;
}
