// Arbitrary bytes as a wide text through ParseMemory of both engines, type 2
// (libxml2) and type 0 (pugixml). A document type 2 reads, type 0 reads too;
// without a document type declaration every element reads the same through
// both (with one, the documented differences of entities apply), and what
// type 0 saves, type 2 opens again and reads as type 0 did.
#include "../FuzzSupport.h"
#include "OrnCoreXml.h"

#include <string_view>

namespace {

XmlObject NewObjectOf(XML_TYPE_LIBRARY eType) { return XmlObject(GetOrnXmlInterface(eType)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static ScratchFile scratch("saved.xml");
  int iLength = 0;
  auto buffer = WideBuffer(data, size, iLength);
  XmlObject libxml2 = NewObjectOf(XML_TYPE_LIBXML);
  XmlObject pugixml = NewObjectOf(XML_TYPE_MSXML);
  Require(libxml2 != nullptr && pugixml != nullptr);
  if (!libxml2->ParseMemory(buffer.get(), iLength)) return 0;
  Require(pugixml->ParseMemory(buffer.get(), iLength) == TRUE);
  const std::vector<ElementReading> readings = ReadEveryElement(*pugixml, 200);
  const std::u16string_view text(buffer.get(), static_cast<size_t>(iLength));
  if (text.find(u"<!DOCTYPE") == std::u16string_view::npos)
    Require(ReadEveryElement(*libxml2, 200) == readings);
  if (!pugixml->SaveAs(scratch.Path())) return 0;  // e.g. a declared encoding nobody can write
  XmlObject reopened = NewObjectOf(XML_TYPE_LIBXML);
  Require(reopened->OpenFile(scratch.Path()) == TRUE);
  Require(ReadEveryElement(*reopened, 200) == readings);
  return 0;
}
