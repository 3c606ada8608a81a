#include "DocumentGenerator.h"

#include <cstdint>

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Deterministic choices, so that every run reads the same documents.
class Dice {
 public:
  uint32_t Next() {
    m_uState = m_uState * 1664525u + 1013904223u;
    return m_uState >> 8;
  }
  uint32_t Below(uint32_t uLimit) { return Next() % uLimit; }

 private:
  uint32_t m_uState = 12345;
};

const char *const kPlainTexts[] = {
    "1500", "true", "/var/lib/application/data/cache", "localhost:8080", "0.75",
    "The quick brown fox jumps over the lazy dog", "DEBUG", "en-US",
};
const char *const kWideTexts[] = {
    "Größenänderung für die Übersicht", "Настройки сети", "設定ファイルを開く",
    "Prix: 12,50 €", "Ελληνικά κείμενα",   "Emoji 😀 outside the BMP",
};
const char *const kTypes[] = {"int", "bool", "path", "string", "float"};

void AppendItem(std::string &text, Dice &dice, unsigned int uSection, unsigned int uItem) {
  const bool bWide = dice.Below(8) == 0;
  const char *value = bWide ? kWideTexts[dice.Below(6)] : kPlainTexts[dice.Below(8)];
  text += "    <Item key=\"setting";
  text += std::to_string(uSection);
  text += '.';
  text += std::to_string(uItem);
  text += "\" type=\"";
  text += kTypes[dice.Below(5)];
  text += bWide ? "\" lang=\"intl\">" : "\">";
  text += value;
  text += "</Item>\n";
}

void AppendSection(std::string &text, Dice &dice, unsigned int uSection) {
  text += "  <Section name=\"section";
  text += std::to_string(uSection);
  text += "\" id=\"";
  text += std::to_string(uSection);
  text += "\" enabled=\"true\">\n";
  text += "    <!-- settings of section ";
  text += std::to_string(uSection);
  text += " -->\n";
  const unsigned int cItems = 10 + dice.Below(20);
  for (unsigned int uItem = 0; uItem < cItems; ++uItem) AppendItem(text, dice, uSection, uItem);
  text += "    <Empty flag=\"x\"/>\n  </Section>\n";
}

}  // namespace

bool WriteConfigDocument(size_t cbTarget, const std::function<bool(const std::string &)> &write) {
  std::string piece = std::string(kDeclaration) + "<Config version=\"3\" origin=\"generated\">\n";
  size_t cbWritten = 0;
  Dice dice;
  for (unsigned int uSection = 1; cbWritten + piece.size() < cbTarget; ++uSection) {
    AppendSection(piece, dice, uSection);
    if (piece.size() < 4096) continue;  // whole sections, a few kB at a time
    if (!write(piece)) return false;
    cbWritten += piece.size();
    piece.clear();
  }
  piece += "</Config>\n";
  return write(piece);
}

std::string MakeConfigDocument(size_t cbTarget) {
  std::string text;
  text.reserve(cbTarget + 4096);
  WriteConfigDocument(cbTarget, [&text](const std::string &piece) {
    text += piece;
    return true;
  });
  return text;
}

std::string MakeWideDocument(size_t cChildren) {
  std::string text(kDeclaration);
  text += "<Wide>\n";
  for (size_t i = 1; i <= cChildren; ++i) {
    const std::string number = std::to_string(i);
    text += "  <Item" + number + " id=\"" + number + "\" type=\"string\" note=\"é" + number +
            "\">value " + number + "</Item" + number + ">\n";
  }
  text += "</Wide>\n";
  return text;
}

std::string MakeDeepDocument(size_t cLevels) {
  std::string text(kDeclaration);
  for (size_t level = 1; level <= cLevels; ++level) {
    const std::string indent(2 * (level - 1), ' ');
    text += indent + "<Node level=\"" + std::to_string(level) + "\">\n";
    text += indent + "  <Note>level " + std::to_string(level) + "</Note>\n";
  }
  text += std::string(2 * cLevels, ' ') + "innermost text, ünïcödé\n";
  for (size_t level = cLevels; level >= 1; --level)
    text += std::string(2 * (level - 1), ' ') + "</Node>\n";
  return text;
}
