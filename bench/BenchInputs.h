// The inputs every benchmark reads: generated files in a private temporary
// folder, at two sizes, and the texts and paths that address into them.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "OrnTypes.h"

enum class InputSize { kTenth, kFull };

// One file, named for libxml2 (UTF-8) and for the library (wide text).
struct InputFile {
  std::string strPath;
  std::u16string wPath;
};

struct InputSet {
  InputFile Config;
  InputFile Wide;
  InputFile Deep;
  // A config-like document five times the config's size, walked node by node.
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

  // Where the save benchmarks write.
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

  const InputSet &Set(InputSize eSize) const { return eSize == InputSize::kFull ? m_Full : m_Tenth; }
  const std::string &Folder() const { return m_strFolder; }
  // The config document's bytes and its wide text, read on first use.
  const std::string &ConfigBytes(InputSize eSize);
  const std::u16string &ConfigText(InputSize eSize);

 private:
  InputSet MakeSet(const char *name, size_t cbConfig, size_t cWide, size_t cDeep, size_t cBuilt);

  std::string m_strFolder;
  InputSet m_Tenth, m_Full;
  std::string m_ConfigBytes[2];
  std::u16string m_ConfigText[2];
};

// Puts a fresh copy of the config document where the save benchmarks write.
void ResetSaveTarget(const InputSet &set);

// The text of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string &strPath);
