/*
 * Builds the benchmark inputs in a new folder under TMPDIR, or /tmp when TMPDIR is unset or empty.
 * For each shape it makes a tenth-size and a full-size InputSet, writes their generated documents,
 * and derives the paths and expected texts that address the wide element's last child and the
 * innermost deep node. The main document's bytes and wide text are cached per set on first
 * request. The destructor deletes the whole folder.
 */
#include "BenchInputs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "DocumentGenerator.h"
#include "OrnTextConversion.h"

namespace {

InputFile FileIn(const std::string &strFolder, const std::string &strName) {
  const std::string path = strFolder + "/" + strName;
  // The path is kept as UTF-8 for libxml2 and converted to UTF-16 for the library.
  return InputFile{path, Utf8ToWide(path.data(), path.size())};
}

void WriteFile(const InputFile &file, const std::string &text) {
  std::ofstream out(file.strPath, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // The stream state is checked once after writing, so a failure to open or to write both throw
  // with the path.
  if (!out) throw std::runtime_error("cannot write " + file.strPath);
}

std::u16string Wide(const std::string &text) { return Utf8ToWide(text.data(), text.size()); }

// RepeatedPath("Node", 3, "/") gives "Node/Node/Node"; a count of 0 gives an empty string.
std::string RepeatedPath(const char *name, size_t count, const char *separator) {
  std::string path;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) path += separator;
    path += name;
  }
  return path;
}

}  // namespace

std::string ReadWholeFile(const std::string &strPath) {
  std::ifstream in(strPath, std::ios::binary);
  std::ostringstream text;
  // If the file cannot be opened, nothing is inserted and the result is empty.
  text << in.rdbuf();
  return text.str();
}

void ResetSaveTarget(const InputSet &set) {
  // Overwriting lets each save run start again from the unchanged main document.
  std::filesystem::copy_file(set.Document.strPath, set.SaveTarget.strPath,
                             std::filesystem::copy_options::overwrite_existing);
}

BenchInputs::BenchInputs(bool bTiny) {
  const char *tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/ornxml-bench.XXXXXX";
  // mkdtemp replaces the XXXXXX in place, which is why it gets the string's writable buffer.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  m_strFolder = pattern;
  // For a normal run the full set gets 4,000,000 bytes, 10000 children, 200 levels and 100000
  // built elements. The tenth set gets 400,000 bytes, 1000, 20 and 10000.
  const size_t cbDocument = bTiny ? 20 * 1000 : 4 * 1000 * 1000;
  const size_t cWide = bTiny ? 100 : 10000;
  const size_t cDeep = bTiny ? 20 : 200;
  const size_t cBuilt = bTiny ? 1000 : 100000;
  for (Shape eShape : kShapes) {
    m_Sets[Index({eShape, InputSize::kTenth})] =
        MakeSet({eShape, InputSize::kTenth}, cbDocument / 10, cWide / 10, cDeep / 10, cBuilt / 10);
    m_Sets[Index({eShape, InputSize::kFull})] =
        MakeSet({eShape, InputSize::kFull}, cbDocument, cWide, cDeep, cBuilt);
  }
}

size_t BenchInputs::Index(InputKey key) {
  // Sets are interleaved: the shape with value k has its tenth set at 2k and its full set at 2k+1.
  // For example, shape 1 at full size is at 3.
  return 2 * static_cast<size_t>(key.eShape) + (key.eSize == InputSize::kFull ? 1 : 0);
}

BenchInputs::~BenchInputs() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(m_strFolder, ignored);
}

InputSet BenchInputs::MakeSet(InputKey key, size_t cbDocument, size_t cWide, size_t cDeep,
                             size_t cBuilt) {
  const std::string prefix = std::string(ShapeName(key.eShape)) +
                             (key.eSize == InputSize::kFull ? "-full" : "-tenth");
  InputSet set;
  set.Document = FileIn(m_strFolder, prefix + "-document.xml");
  set.Wide = FileIn(m_strFolder, prefix + "-wide.xml");
  set.Deep = FileIn(m_strFolder, prefix + "-deep.xml");
  set.Large = FileIn(m_strFolder, prefix + "-large.xml");
  set.cBuiltElements = cBuilt;
  set.SaveTarget = FileIn(m_strFolder, prefix + "-saved.xml");
  set.ReferenceSaveTarget = FileIn(m_strFolder, prefix + "-saved-reference.xml");
  set.cWideChildren = cWide;
  set.cDeepLevels = cDeep;
  WriteFile(set.Document, MakeDocument(key.eShape, cbDocument));
  WriteFile(set.Wide, MakeWideDocument(key.eShape, cWide));
  WriteFile(set.Deep, MakeDeepDocument(key.eShape, cDeep));
  // With the normal sizes the large document is 20,000,000 bytes.
  if (key.eSize == InputSize::kFull) WriteFile(set.Large, MakeDocument(key.eShape, 5 * cbDocument));

  // The last wide child is named after the child count, for example Item10000. The XPath variant
  // reaches it by position cWide through dwWideIndex.
  const std::string last = "Item" + std::to_string(cWide);
  set.strWideLastPath = "Wide/" + last;
  set.strDeepPath = RepeatedPath("Node", cDeep, "/");
  set.wWideLastPath = Wide(set.strWideLastPath);
  set.wDeepPath = Wide(set.strDeepPath);
  set.wWideXPath = u"Wide/*[XPATH_INDEX]";
  set.dwWideIndex = static_cast<DWORD>(cWide);
  set.strWideExpression = "/Wide/*[" + std::to_string(cWide) + "]";
  set.wDeepXPath = Wide(set.strDeepPath);
  set.dwDeepIndex = 1;
  set.strDeepExpression = "/" + set.strDeepPath + "[1]";
  set.wWideLastText = Wide(WideItemText(key.eShape, cWide));
  // The innermost text is indented two spaces per level. With cDeep 200 that is 400 spaces before
  // "level 200" and before the innermost text, and 398 before the closing tag. This needs cDeep of
  // at least 1.
  set.wDeepText = Wide("\n" + std::string(2 * cDeep, ' ') + "level " + std::to_string(cDeep) +
                       "\n" + std::string(2 * cDeep, ' ') + InnermostText(key.eShape) + "\n" +
                       std::string(2 * (cDeep - 1), ' '));
  return set;
}

const std::string &BenchInputs::DocumentBytes(InputKey key) {
  std::string &bytes = m_DocumentBytes[Index(key)];
  // An empty string marks "not read yet", so a file that reads as empty is read again on every
  // call.
  if (bytes.empty()) bytes = ReadWholeFile(Set(key).Document.strPath);
  return bytes;
}

const std::u16string &BenchInputs::DocumentText(InputKey key) {
  std::u16string &text = m_DocumentText[Index(key)];
  // The wide text is converted from the cached bytes, so it reads the file at most once when the
  // bytes are not empty.
  if (text.empty()) text = Wide(DocumentBytes(key));
  return text;
}
