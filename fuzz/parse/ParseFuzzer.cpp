// Arbitrary bytes as a wide text (little-endian UTF-16 units) through
// ParseMemory. A document that parses is put through each check below; the
// saving check: a file the library saved always opens again.
#include <libxml/xmlerror.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "OrnTextConversion.h"
#include "OrnXml.h"

namespace {

void Require(bool condition) {
  if (!condition) abort();
}

void IgnoreLibxmlMessage(void *, const char *, ...) {}

// One scratch directory for the whole run, removed at exit.
class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ornxml-fuzz-XXXXXX").string();
    Require(mkdtemp(pattern.data()) != nullptr);
    m_strDirectory = pattern;
    m_strPath = Utf8ToWide((pattern + "/saved.xml").c_str(), pattern.size() + 10);
  }
  ~ScratchFile() {
    std::error_code error;
    std::filesystem::remove_all(m_strDirectory, error);
  }
  LPCTSTR Path() const { return m_strPath.c_str(); }

 private:
  std::string m_strDirectory;
  std::u16string m_strPath;
};

struct ReleaseObject {
  void operator()(iCOrnXml *pXml) const { pXml->Release(); }
};
using XmlObject = std::unique_ptr<iCOrnXml, ReleaseObject>;

XmlObject NewObject() { return XmlObject(GetOrnXmlInterface()); }

void CheckSavedCopyOpens(iCOrnXml &xml) {
  static ScratchFile scratch;
  if (!xml.SaveAs(scratch.Path())) return;  // e.g. a declared encoding nobody can write
  Require(NewObject()->OpenFile(scratch.Path()) == TRUE);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  xmlSetGenericErrorFunc(nullptr, IgnoreLibxmlMessage);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const size_t length = size / sizeof(TCHAR);
  if (length > 0x7FFFFFFF) return 0;
  auto buffer = std::make_unique<TCHAR[]>(length);  // exact, so over-reads are seen
  memcpy(buffer.get(), data, length * sizeof(TCHAR));
  XmlObject xml = NewObject();
  if (!xml->ParseMemory(buffer.get(), static_cast<int>(length))) return 0;
  CheckSavedCopyOpens(*xml);
  return 0;
}
