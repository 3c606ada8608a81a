// What the document fuzz targets share: a quiet start, a failed property
// aborts, document objects end with Release, a scratch folder for saved
// files, the walk over every element with the reading operations.
#pragma once

#include <libxml/xmlerror.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "OrnCoreXml.h"
#include "OrnTextConversion.h"
#include "OrnXml.h"

inline void Require(bool condition) {
  if (!condition) abort();
}

inline void IgnoreLibxmlMessage(void *, const char *, ...) {}

// Every target starts quiet: libxml2 would print what it reports of the
// mostly malformed inputs, which only slows the run.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  xmlSetGenericErrorFunc(nullptr, IgnoreLibxmlMessage);
  return 0;
}

struct ReleaseObject {
  void operator()(iCOrnXml *pXml) const { pXml->Release(); }
};
using XmlObject = std::unique_ptr<iCOrnXml, ReleaseObject>;

// A document object of the engine under test: the libxml2 engine's own
// factory, or the selector's back-end for ORNXML_FUZZ_TYPE where a target is
// built for another engine.
#ifdef ORNXML_FUZZ_TYPE
inline XmlObject NewObject() {
  XmlObject object(GetOrnXmlInterface(static_cast<XML_TYPE_LIBRARY>(ORNXML_FUZZ_TYPE)));
  Require(object != nullptr);
  return object;
}
#else
inline XmlObject NewObject() { return XmlObject(GetOrnXmlInterface()); }
#endif

// A file in a scratch folder made for the whole run and removed at exit.
class ScratchFile {
 public:
  explicit ScratchFile(const char *name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ornxml-fuzz-XXXXXX").string();
    Require(mkdtemp(pattern.data()) != nullptr);
    m_strDirectory = pattern;
    const std::string path = pattern + "/" + name;
    m_strPath = Utf8ToWide(path.c_str(), path.size());
  }
  ~ScratchFile() {
    std::error_code error;
    std::filesystem::remove_all(m_strDirectory, error);
  }
  LPCTSTR Path() const { return m_strPath.c_str(); }
  // The same file as a path for the modern layer.
  std::filesystem::path FilePath() const { return m_strPath; }

 private:
  std::string m_strDirectory;
  std::u16string m_strPath;
};

// Writes the bytes as the whole content of the file.
inline void WriteWholeFile(const std::filesystem::path &file, const void *pBytes, size_t cbBytes) {
  std::FILE *pFile = std::fopen(file.c_str(), "wb");
  Require(pFile != nullptr);
  Require(std::fwrite(pBytes, 1, cbBytes, pFile) == cbBytes);
  Require(std::fclose(pFile) == 0);
}

// The input's bytes as little-endian wide text, in a buffer of exactly that
// size so that reading past it is seen.
inline std::unique_ptr<TCHAR[]> WideBuffer(const uint8_t *data, size_t size, int &iLength) {
  const size_t length = size / sizeof(TCHAR);
  iLength = length > 0x7FFFFFFF ? 0 : static_cast<int>(length);
  auto buffer = std::make_unique<TCHAR[]>(length);
  memcpy(buffer.get(), data, length * sizeof(TCHAR));
  return buffer;
}

// What the reading operations see of one element.
struct ElementReading {
  std::u16string strText;
  std::vector<std::u16string> attributes;  // name, value, name, value, ...
  std::vector<std::u16string> children;    // names
  bool operator==(const ElementReading &other) const {
    return strText == other.strText && attributes == other.attributes && children == other.children;
  }
};

// Reads every element in document order (at most iLimit) through the XPath
// addressing, with the text, attribute and element-list operations.
inline std::vector<ElementReading> ReadEveryElement(iCOrnXml &xml, DWORD dwLimit) {
  static const TCHAR kEveryElement[] = u"/descendant::*[XPATH_INDEX]";
  std::vector<ElementReading> readings;
  for (DWORD i = 1; i <= dwLimit; ++i) {
    ElementReading reading;
    COrnString strText;
    if (!xml.GetElementText(kEveryElement, strText, i)) break;
    reading.strText = static_cast<LPCTSTR>(strText);
    AttributeList attributes;
    Require(xml.ReadAttributeList(kEveryElement, attributes, i) == TRUE);
    for (unsigned int a = 0; a < attributes.Size(); ++a) {
      _attr *pAttribute = attributes.GetAt(a);
      reading.attributes.push_back(static_cast<LPCTSTR>(pAttribute->strName));
      reading.attributes.push_back(static_cast<LPCTSTR>(pAttribute->strValue));
      COrnString strValue;
      Require(xml.ReadAttribut(kEveryElement, pAttribute->strName, strValue, i) == TRUE);
      delete pAttribute;
    }
    ElementList children;
    Require(xml.ReadElementList(kEveryElement, children, i) == TRUE);
    for (unsigned int c = 0; c < children.Size(); ++c)
      reading.children.push_back(static_cast<LPCTSTR>(children[c].strName));
    xml.ReleaseList(children);
    readings.push_back(std::move(reading));
  }
  return readings;
}
