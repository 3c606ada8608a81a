// Arbitrary bytes as wide text through the streaming ParseMemory, into a
// handler that checks what it receives: NUL-terminated texts whose lengths
// are those of the texts, no lone surrogate, and attribute records it frees.
#include "../FuzzSupport.h"

namespace {

// Aborts on a null text. A high surrogate must be followed by a low one, and the pair is consumed
// together; a lone low surrogate aborts. At the end of the text, strText[i + 1] is the NUL, so a
// trailing high surrogate fails without reading past it.
void RequireWellFormed(LPCTSTR strText) {
  Require(strText != nullptr);
  for (size_t i = 0; strText[i] != 0; ++i) {
    const TCHAR c = strText[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      Require(strText[i + 1] >= 0xDC00 && strText[i + 1] <= 0xDFFF);
      ++i;
    } else {
      Require(c < 0xDC00 || c > 0xDFFF);
    }
  }
}

void RequireCounted(LPCTSTR strText, int iLength) {
  RequireWellFormed(strText);
  // The reported length must equal the length up to the NUL: "ab" with 2 passes, with 3 aborts,
  // and so does a text with an embedded NUL.
  Require(iLength >= 0 && std::char_traits<TCHAR>::length(strText) == static_cast<size_t>(iLength));
}

// Has no state: each callback only checks the texts it receives.
class CheckingHandler : public COrnXmlSAXHandler {
 public:
  void StartDocument() override {}
  void EndDocument() override {}
  void StartElement(LPCTSTR strElementName, AttributeList &List) override {
    RequireWellFormed(strElementName);
    for (unsigned int i = 0; i < List.Size(); ++i) {
      _attr *pAttribute = List.GetAt(i);
      Require(pAttribute != nullptr);
      RequireWellFormed(pAttribute->strName);
      RequireWellFormed(pAttribute->strValue);
      // Deleting each record as soon as it is checked lets later attribute texts of the same parse
      // reuse its room.
      delete pAttribute;
    }
  }
  void EndElement(LPCTSTR strElementName) override { RequireWellFormed(strElementName); }
  void Characters(LPCTSTR strText, int iLength) override { RequireCounted(strText, iLength); }
  void Comment(LPCTSTR strText) override { RequireWellFormed(strText); }
  void Warning(LPCTSTR strMessage) override { RequireWellFormed(strMessage); }
  void Error(LPCTSTR strMessage) override { RequireWellFormed(strMessage); }
  void FatalError(LPCTSTR strMessage) override { RequireWellFormed(strMessage); }
  void CDataBlock(LPCTSTR strText, int iLength) override { RequireCounted(strText, iLength); }
  void InternalSubset(LPCTSTR strRootName, LPCTSTR strExternalID, LPCTSTR strSystemID) override {
    RequireWellFormed(strRootName);
    RequireWellFormed(strExternalID);
    RequireWellFormed(strSystemID);
  }
  void EntityDecl(LPCTSTR strEntityName, int, LPCTSTR strPublicID, LPCTSTR strSystemID,
                  LPCTSTR strContent) override {
    RequireWellFormed(strEntityName);
    RequireWellFormed(strPublicID);
    RequireWellFormed(strSystemID);
    RequireWellFormed(strContent);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // One object for all inputs, so whatever one parse leaves in it meets the next.
  static XmlObject xml = NewObject();  // one object parses again and again
  int iLength = 0;
  auto buffer = WideBuffer(data, size, iLength);
  CheckingHandler handler;
  // TRUE is required for every input, malformed ones included; problems may only reach the handler
  // through Error or FatalError.
  Require(xml->ParseMemory(buffer.get(), iLength, &handler) == TRUE);
  return 0;
}
