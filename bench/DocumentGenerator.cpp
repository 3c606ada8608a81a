/*
 * Builds deterministic XML benchmark documents from a fixed-seed pseudo-random generator, either
 * into one string or as pieces handed to a write callback. Records documents are sections of
 * items. Text documents are chapters of paragraphs built through TwinText, which writes the
 * non-ASCII and the ASCII spelling from the same dice draws, so both text shapes share one
 * structure. WriteDocument drives both generators, flushing pieces of 4096 bytes or more, and
 * MakeDocument only collects those pieces. Wide and deep documents are built in one string each,
 * with their item and innermost texts drawn from fresh generators seeded by item number or zero.
 */
#include "DocumentGenerator.h"

#include <cstdint>

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Deterministic choices, so that every run reads the same documents.
class Dice {
 public:
  explicit Dice(uint32_t uSeed = 12345) : m_uState(uSeed) {}
  uint32_t Next() {
    // One linear congruential step: the multiply and add wrap modulo 2^32, as unsigned arithmetic
    // does. The shift drops the low 8 bits, which repeat with the shortest periods, leaving 24-bit
    // values.
    m_uState = m_uState * 1664525u + 1013904223u;
    return m_uState >> 8;
  }
  // uLimit must be above zero; every call here passes a positive constant or array length, so
  // Below(8), for example, yields 0 to 7.
  uint32_t Below(uint32_t uLimit) { return Next() % uLimit; }

 private:
  uint32_t m_uState;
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
  // The draws come in a fixed order: wide or not, then the value, then the type. Reordering them
  // changes every later item and so every generated document. About one item in eight takes a
  // non-ASCII text and the lang attribute.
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
  // Between 10 and 29 items, as Below(20) gives 0 to 19.
  const unsigned int cItems = 10 + dice.Below(20);
  for (unsigned int uItem = 0; uItem < cItems; ++uItem) AppendItem(text, dice, uSection, uItem);
  text += "    <Empty flag=\"x\"/>\n  </Section>\n";
}


// A text in two spellings at once: as written, and with each non-ASCII word
// spelled in ASCII; the same choices make both.
struct TwinText {
  std::string text, ascii;

  void Add(const std::string &piece) {
    text += piece;
    ascii += piece;
  }
  void Add(const char *written, const char *spelled) {
    text += written;
    ascii += spelled;
  }
  void Clear() {
    text.clear();
    ascii.clear();
  }
  // Only kAsciiText reads the ASCII spelling; kText and any other shape get the text as written.
  const std::string &In(Shape eShape) const { return eShape == Shape::kAsciiText ? ascii : text; }
};

const char *const kAsciiWords[] = {
    "the",    "of",     "and",     "a",       "to",      "in",      "is",      "was",
    "that",   "for",    "on",      "with",    "as",      "by",      "at",      "from",
    "river",  "window", "garden",  "evening", "letter",  "journey", "morning", "silence",
    "answer", "village", "harbour", "lantern", "question", "mountain", "bridge", "winter",
};
// Non-ASCII words and their ASCII spellings.
const char *const kWordPairs[][2] = {
    {"Größe", "Groesse"}, {"über", "ueber"},   {"Straße", "Strasse"},     {"naïve", "naive"},
    {"café", "cafe"},     {"déjà", "deja"},    {"Привет", "Privet"},      {"книга", "kniga"},
    {"город", "gorod"},   {"日本語", "nihongo"}, {"テキスト", "tekisuto"}, {"東京", "toukyou"},
    {"Ελληνικά", "Ellinika"}, {"θάλασσα", "thalassa"}, {"señor", "senor"}, {"façade", "facade"},
};

// cWords words, a third of them non-ASCII, separated by spaces.
void AddWords(TwinText &out, Dice &dice, unsigned int cWords) {
  for (unsigned int i = 0; i < cWords; ++i) {
    // Every word but the first is preceded by a separator, and about one separator in twelve is a
    // comma.
    if (i > 0) out.Add(dice.Below(12) == 0 ? ", " : " ");
    // On average one word in three comes from the pairs, adding the written form to text and its
    // ASCII spelling to ascii.
    if (dice.Below(3) == 0) {
      const auto &pair = kWordPairs[dice.Below(sizeof kWordPairs / sizeof kWordPairs[0])];
      out.Add(pair[0], pair[1]);
    } else {
      out.Add(kAsciiWords[dice.Below(sizeof kAsciiWords / sizeof kAsciiWords[0])]);
    }
  }
}

void AddChapter(TwinText &out, Dice &dice, unsigned int uChapter) {
  out.Add("  <Chapter number=\"" + std::to_string(uChapter) + "\">\n    <Title>");
  AddWords(out, dice, 3 + dice.Below(4));
  out.Add("</Title>\n");
  // 5 to 14 paragraphs of 40 to 159 words each, after a title of 3 to 6 words.
  const unsigned int cParagraphs = 5 + dice.Below(10);
  for (unsigned int i = 0; i < cParagraphs; ++i) {
    out.Add("    <Para>");
    AddWords(out, dice, 40 + dice.Below(120));
    out.Add(".</Para>\n");
  }
  out.Add("  </Chapter>\n");
}

// The text document in the shape's spelling; its size is that of the
// non-ASCII spelling, so that both spellings hold the same chapters.
bool WriteTextDocument(Shape eShape, size_t cbTarget,
                       const std::function<bool(const std::string &)> &write) {
  TwinText piece;
  piece.Add(std::string(kDeclaration) + "<Book title=\"generated text\">\n");
  size_t cbWritten = 0;
  Dice dice;
  // The limit is checked against the written spelling in both shapes, so the ASCII twin stops
  // after the same chapter whatever its own size. The loop ends only once the target is reached,
  // so the text can pass cbTarget by up to one chapter plus the closing tag.
  for (unsigned int uChapter = 1; cbWritten + piece.text.size() < cbTarget; ++uChapter) {
    AddChapter(piece, dice, uChapter);
    // A piece below 4096 bytes keeps growing; a larger one is written whole and cleared, so write
    // sees whole chapters, the first of them with the declaration and root tag.
    if (piece.text.size() < 4096) continue;
    if (!write(piece.In(eShape))) return false;
    cbWritten += piece.text.size();
    piece.Clear();
  }
  piece.Add("</Book>\n");
  return write(piece.In(eShape));
}

bool WriteRecordsDocument(size_t cbTarget, const std::function<bool(const std::string &)> &write) {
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

// cWords words of the text shapes, the same for the same seed.
std::string Phrase(Shape eShape, uint32_t uSeed, unsigned int cWords) {
  // A generator of its own, so a seed always gives the same words, independent of any other
  // document.
  Dice dice(uSeed);
  TwinText phrase;
  AddWords(phrase, dice, cWords);
  return phrase.In(eShape);
}

}  // namespace

const char *ShapeName(Shape eShape) {
  switch (eShape) {
    case Shape::kRecords:
      return "records";
    case Shape::kText:
      return "text";
    case Shape::kAsciiText:
      break;
  }
  // kAsciiText, and any value outside the enumeration, fall through to here.
  return "ascii-text";
}

const char *ShapeTitle(Shape eShape) {
  switch (eShape) {
    case Shape::kRecords:
      return "records";
    case Shape::kText:
      return "text, a third non-ASCII";
    case Shape::kAsciiText:
      break;
  }
  return "the same text in ASCII";
}

bool WriteDocument(Shape eShape, size_t cbTarget,
                   const std::function<bool(const std::string &)> &write) {
  return eShape == Shape::kRecords ? WriteRecordsDocument(cbTarget, write)
                                   : WriteTextDocument(eShape, cbTarget, write);
}

std::string MakeDocument(Shape eShape, size_t cbTarget) {
  std::string text;
  // The text can pass cbTarget by its last section or chapter and the closing tag. The callback
  // never fails, so WriteDocument's result is not checked.
  text.reserve(cbTarget + 8192);
  WriteDocument(eShape, cbTarget, [&text](const std::string &piece) {
    text += piece;
    return true;
  });
  return text;
}

std::string WideItemText(Shape eShape, size_t uItem) {
  const std::string value = "value " + std::to_string(uItem);
  if (eShape == Shape::kRecords) return value;
  // For item 7, records give "value 7"; the text shapes append twelve words drawn with seed 7.
  return value + " " + Phrase(eShape, static_cast<uint32_t>(uItem), 12);
}

std::string MakeWideDocument(Shape eShape, size_t cChildren) {
  std::string text(kDeclaration);
  text += "<Wide>\n";
  for (size_t i = 1; i <= cChildren; ++i) {
    const std::string number = std::to_string(i);
    // Each child gets its own numbered element name, and the note attribute puts a non-ASCII
    // character into every shape, records included.
    text += "  <Item" + number + " id=\"" + number + "\" type=\"string\" note=\"é" + number +
            "\">" + WideItemText(eShape, i) + "</Item" + number + ">\n";
  }
  text += "</Wide>\n";
  return text;
}

std::string InnermostText(Shape eShape) {
  return eShape == Shape::kRecords ? "innermost text, ünïcödé" : Phrase(eShape, 0, 24);
}

std::string MakeDeepDocument(Shape eShape, size_t cLevels) {
  std::string text(kDeclaration);
  for (size_t level = 1; level <= cLevels; ++level) {
    // Level n is indented 2*(n-1) spaces. With cLevels 2, the Nodes open at 0 and 2 spaces, the
    // innermost text sits at 4, and the closing tags return to 2 and then 0.
    const std::string indent(2 * (level - 1), ' ');
    text += indent + "<Node level=\"" + std::to_string(level) + "\">\n";
    text += indent + "  <Note>level " + std::to_string(level) + "</Note>\n";
  }
  text += std::string(2 * cLevels, ' ') + InnermostText(eShape) + "\n";
  // The loop stops after level 1, when the decrement leaves 0 and the test fails, so the unsigned
  // counter never wraps.
  for (size_t level = cLevels; level >= 1; --level)
    text += std::string(2 * (level - 1), ' ') + "</Node>\n";
  return text;
}
