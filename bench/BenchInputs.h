// The inputs every benchmark reads: generated files in a private temporary
// folder, in every shape at two sizes, and the texts and paths that address
// into them.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "DocumentGenerator.h"
#include "OrnTypes.h"

enum class InputSize { kTenth, kFull };

// One set of inputs: its shape and its size.
struct InputKey {
  Shape eShape;
  InputSize eSize;
};

// One file, named for libxml2 (UTF-8) and for the library (wide text).
struct InputFile {
  std::string strPath;
  std::u16string wPath;
};

struct InputSet {
  InputFile Document;  // the shape's main document
  InputFile Wide;
  InputFile Deep;
  // A document of the shape five times the main one's size, walked node by
  // node (written for the full size only).
  InputFile Large;
  // How many elements the building cases make, each with two attributes.
  size_t cBuiltElements = 0;
  size_t cWideChildren = 0;
  size_t cDeepLevels = 0;

  // Slash paths to the wide element's last child and to the innermost level.
  std::u16string wWideLastPath, wDeepPath;
  std::string strWideLastPath, strDeepPath;
  // XPath lookups of the same elements: a path with an index, and the
  // expression it stands for.
  std::u16string wWideXPath, wDeepXPath;
  DWORD dwWideIndex = 0, dwDeepIndex = 1;
  std::string strWideExpression, strDeepExpression;
  // The texts these lookups find.
  std::u16string wWideLastText, wDeepText;

  // Where the save benchmarks write (a copy of Document).
  InputFile SaveTarget;
  InputFile ReferenceSaveTarget;
};

class BenchInputs {
 public:
  // Writes the documents into a new temporary folder; bTiny makes every input
  // small enough for a quick run.
  explicit BenchInputs(bool bTiny);
  ~BenchInputs();
  BenchInputs(const BenchInputs &) = delete;
  BenchInputs &operator=(const BenchInputs &) = delete;

  const InputSet &Set(InputKey key) const { return m_Sets[Index(key)]; }
  const std::string &Folder() const { return m_strFolder; }
  // The main document's bytes and its wide text, read on first use.
  const std::string &DocumentBytes(InputKey key);
  const std::u16string &DocumentText(InputKey key);

 private:
  static constexpr size_t kSets = 2 * sizeof kShapes / sizeof kShapes[0];
  static size_t Index(InputKey key);
  InputSet MakeSet(InputKey key, size_t cbDocument, size_t cWide, size_t cDeep, size_t cBuilt);

  std::string m_strFolder;
  InputSet m_Sets[kSets];
  std::string m_DocumentBytes[kSets];
  std::u16string m_DocumentText[kSets];
};

// Puts a fresh copy of the main document where the save benchmarks write.
void ResetSaveTarget(const InputSet &set);

// The text of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string &strPath);
