// Arbitrary bytes as a wide text (little-endian UTF-16 units) through
// ParseMemory. A document that parses is read element by element, and a
// file the library saved of it always opens again and reads the same.
#include "../FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static ScratchFile scratch("saved.xml");
  int iLength = 0;
  auto buffer = WideBuffer(data, size, iLength);
  XmlObject xml = NewObject();
  if (!xml->ParseMemory(buffer.get(), iLength)) return 0;
  const std::vector<ElementReading> before = ReadEveryElement(*xml, 200);
  if (!xml->SaveAs(scratch.Path())) return 0;  // e.g. a declared encoding nobody can write
  XmlObject reopened = NewObject();
  Require(reopened->OpenFile(scratch.Path()) == TRUE);
  Require(ReadEveryElement(*reopened, 200) == before);
  return 0;
}
