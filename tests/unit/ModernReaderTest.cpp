// The pull reader of the modern layer: walking, skipping and expanding,
// errors with their places, and validation while reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "TempDir.h"
#include "ornxml.hpp"

namespace {

using Kind = ornxml::Reader::Kind;

const std::filesystem::path kFixtures = ORNXML_FIXTURE_DIR "/modern";

// Every node the reader shows, one line each: depth, kind letter, name and
// namespace or value.
std::vector<std::string> Walk(ornxml::Reader &reader) {
  std::vector<std::string> lines;
  while (reader.read()) {
    std::string line = std::to_string(reader.depth()) + " ";
    switch (reader.kind()) {
      case Kind::Element:
        line += "<" + reader.name() + " {" + reader.namespace_uri() + "}" +
                (reader.is_empty_element() ? "/" : "");
        break;
      case Kind::EndElement:
        line += "</" + reader.name();
        break;
      case Kind::Whitespace:
        line += "_";
        break;
      case Kind::Comment:
        line += "!" + reader.value();
        break;
      case Kind::ProcessingInstruction:
        line += "?" + reader.name() + " " + reader.value();
        break;
      // Text, CDATA and any other kind land here, shown as "'" followed by the value.
      default:
        line += "'" + reader.value();
    }
    lines.push_back(line);
  }
  return lines;
}

// Drops whitespace-only text, so the Walk lines hold no "_".
ornxml::ReadOptions WithoutBlanks() {
  ornxml::ReadOptions options;
  options.keep_blanks = false;
  return options;
}

TEST(ModernReader, WalksEveryNodeWithDepthNamespaceAndUnicodeText) {
  ornxml::Reader reader(kFixtures / "library.xml", WithoutBlanks());
  // Only the first ten lines are compared, since the fixture goes on beyond them.
  const std::vector<std::string> expected = {
      "0 <library {urn:example:library}",
      "1 <shelf {urn:example:library}",
      "2 <book {urn:example:library}",
      "3 <dc:title {http://purl.org/dc/elements/1.1/}",
      "4 'Die Blechtrommel",
      "3 </dc:title",
      "3 <price {urn:example:library}",
      "4 '12.50",
      "3 </price",
      "2 </book",
  };
  const std::vector<std::string> lines = Walk(reader);
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  // A later text holding non-Latin letters and a literal '&' must appear somewhere in the walk.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "4 'Ōoka & friends"), lines.end());
  EXPECT_EQ(lines.back(), "0 </library");
  EXPECT_FALSE(reader.read());  // stays at the end
}

TEST(ModernReader, KeepsBlanksAndShowsEveryKindOfNodeFromAStream) {
  std::istringstream stream(
      "<?xml version='1.0'?><r>\n <!--c--><?pi data?><![CDATA[<x>]]><e/>t</r>");
  ornxml::Reader reader(stream);
  EXPECT_EQ(Walk(reader), (std::vector<std::string>{"0 <r {}", "1 _", "1 !c", "1 ?pi data",
                                                    "1 '<x>", "1 <e {}/", "1 't", "0 </r"}));
}

TEST(ModernReader, GivesAttributesWithNamespacesButNotDeclarations) {
  ornxml::Reader reader(kFixtures / "library.xml");
  // Advances until the reader sits on the first node named book.
  while (reader.read() && reader.name() != "book") {
  }
  // Attributes come in document order under the names as written, and xml:lang resolves to the
  // fixed XML namespace.
  const std::vector<ornxml::Attribute> attributes = reader.attributes();
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(attributes[0].name, "id");
  EXPECT_EQ(attributes[0].value, "b1");
  EXPECT_EQ(attributes[0].namespace_uri, "");
  EXPECT_EQ(attributes[1].name, "xml:lang");
  EXPECT_EQ(attributes[1].namespace_uri, "http://www.w3.org/XML/1998/namespace");
  EXPECT_EQ(attributes[2].name, "dc:year");
  EXPECT_EQ(attributes[2].namespace_uri, "http://purl.org/dc/elements/1.1/");
  EXPECT_EQ(reader.attribute("dc:year"), "1959");
  EXPECT_EQ(reader.attribute<std::u16string>("id"), u"b1");
  // Lookup is by qualified name, so the local part "year" alone does not match dc:year.
  EXPECT_EQ(reader.attribute("year"), std::nullopt);
  EXPECT_EQ(reader.name(), "book");  // reading attributes leaves the reader on the element
  EXPECT_EQ(reader.line(), 4);
  reader.read();
  // This read moves to the book's first child, which has no attributes.
  EXPECT_TRUE(reader.attributes().empty());  // dc:title has none
}

TEST(ModernReader, SkipsASubtreeAndExpandsAnElementIntoADocument) {
  ornxml::Reader reader(kFixtures / "library.xml", WithoutBlanks());
  std::vector<std::string> visited;
  std::string expanded;
  while (reader.read()) {
    // Only start elements are recorded: each one's name, followed by its name and id attributes
    // where present.
    if (reader.kind() != Kind::Element) continue;
    visited.push_back(reader.name() + reader.attribute("name").value_or("") +
                      reader.attribute("id").value_or(""));
    if (reader.attribute("name") == "Fiction") {
      // skip passes the Fiction shelf's subtree and leaves the reader on the next element. The
      // read() at the top of the loop then moves on from it, so the Poetry shelf is never
      // recorded.
      ASSERT_TRUE(reader.skip());
      EXPECT_EQ(reader.kind(), Kind::Element);  // the next shelf
      EXPECT_EQ(reader.attribute("name"), "Poetry");
    }
    if (reader.attribute("id") == "b3") {
      // expand copies the current element's subtree into a Document of its own.
      const ornxml::Document book = reader.expand();
      EXPECT_EQ(book.root_name(), "book");
      // XPath 1.0 has no default namespace, so the prefix "_" is bound to the library namespace in
      // order to reach the book's elements.
      EXPECT_EQ(book.select("/_:book/dc:title", {{"_", "urn:example:library"},
                                                  {"dc", "http://purl.org/dc/elements/1.1/"}})
                    .at(0)
                    .text(),
                "Ōoka & friends");
      expanded = book.to_string(false);
      // Moves the reader past the subtree of b3 that was just copied.
      reader.skip();
    }
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"library", "shelfFiction", "bookb3"}));
  // The copy carries the dc declaration its title needs, so its text stands alone.
  EXPECT_NE(expanded.find("xmlns:dc=\"http://purl.org/dc/elements/1.1/\""), std::string::npos)
      << expanded;
}

TEST(ModernReader, ReportsTheFatalErrorWithItsPlaceAfterTheNodesBeforeIt) {
  TempDir dir;
  std::string document = "<list>\n";
  for (int i = 0; i < 5000; ++i) document += "<item n='" + std::to_string(i) + "'/>\n";
  WriteFile(dir.File("late-error.xml"), document + "<item></list>\n");
  ornxml::Reader reader(dir.File("late-error.xml"));
  int elements = 0;
  try {
    while (reader.read()) elements += reader.kind() == Kind::Element;
    FAIL() << "no ParseError";
  } catch (const ornxml::ParseError &error) {
    EXPECT_EQ(error.line(), 5002) << error.what();
    EXPECT_NE(error.message().find("mismatch"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("late-error.xml:5002"), std::string::npos) << error.what();
  }
  EXPECT_GT(elements, 4000);  // the nodes before the error were walked
  // After the error, the reader stays at its end.
  EXPECT_FALSE(reader.read());
  ornxml::Reader small(kFixtures / "malformed.xml");
  // The small malformed fixture fails as well, wherever in the walk its error is met.
  EXPECT_THROW(while (small.read()){}, ornxml::ParseError);
}

TEST(ModernReader, RefusesMissingFilesOversizedInputAndMisuse) {
  // A missing file and a directory both fail while the reader is being built, before any read.
  EXPECT_THROW(ornxml::Reader{kFixtures / "missing.xml"}, ornxml::IoError);
  EXPECT_THROW(ornxml::Reader{kFixtures}, ornxml::IoError);  // a directory

  ornxml::ReadOptions bounded;
  bounded.max_bytes = 100;
  // For a file, the bound already fails at construction, because library.xml is larger than 100
  // bytes.
  EXPECT_THROW(ornxml::Reader(kFixtures / "library.xml", bounded), ornxml::ParseError);
  std::istringstream big("<r>" + std::string(10000, 'x') + "</r>");
  // A stream's bound is hit during reading, and the third argument names the source in the error.
  ornxml::Reader streamed(big, bounded, "big.xml");
  try {
    while (streamed.read()) {
    }
    FAIL() << "no ParseError";
  } catch (const ornxml::ParseError &error) {
    EXPECT_EQ(error.message(), "the document is larger than the bound of 100 bytes");
    EXPECT_EQ(error.file(), "big.xml");
  }

  ornxml::Reader reader(kFixtures / "order.xml");
  // Before the first read there is no node, so kind() has nothing to report.
  EXPECT_THROW(reader.kind(), ornxml::UsageError);
  ASSERT_TRUE(reader.read());
  // Validators must be set before the first read, and setting one after it is a misuse.
  EXPECT_THROW(reader.validate_schema(kFixtures / "order.xsd"), ornxml::UsageError);
  EXPECT_THROW(reader.expand(), ornxml::UsageError);  // on the document type
  ornxml::Reader moved(std::move(reader));
  // The moved-from reader refuses every call, while the moved-to one goes on from the same place.
  EXPECT_THROW(reader.read(), ornxml::UsageError);  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(moved.read());
}

TEST(ModernReader, ReadsUtf16AndDeclaredEncodingsFromStreams) {
  // Latin-1 bytes for é, ü and ß are decoded as the declaration says, then read as UTF-16 and as
  // UTF-8.
  const std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><r a='\xE9'>gr\xFC\xDF</r>";
  std::istringstream stream(latin1);
  ornxml::Reader reader(stream);
  ASSERT_TRUE(reader.read());
  EXPECT_EQ(reader.attribute<std::u16string>("a"), u"é");
  ASSERT_TRUE(reader.read());
  EXPECT_EQ(reader.value(), "grüß");
}

// A validator, the document and whether it is valid; an invalid one names
// the line of its first violation.
struct ValidationCase {
  const char *name;
  // Called before the first read to install one validator on the reader.
  void (*prepare)(ornxml::Reader &);
  const char *document;
  int firstViolationLine;  // 0: valid
};

void PrintTo(const ValidationCase &c, std::ostream *os) { *os << c.name; }

class ModernReaderValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ModernReaderValidation, ReportsEveryViolationAtTheEndOfTheWalk) {
  const ValidationCase &c = GetParam();
  ornxml::Reader reader(kFixtures / c.document);
  c.prepare(reader);
  int elements = 0;
  try {
    while (reader.read()) elements += reader.kind() == Kind::Element;
    // A walk that ends without an error passes only for the valid cases.
    EXPECT_EQ(c.firstViolationLine, 0) << "no ValidationError";
  } catch (const ornxml::ValidationError &error) {
    ASSERT_NE(c.firstViolationLine, 0) << error.what();
    // Violations are gathered and thrown when the walk ends, and the line of the first one is
    // checked.
    EXPECT_EQ(error.violations().front().line, c.firstViolationLine) << error.what();
    // At least three start elements seen before the throw show that reading went on after the
    // violations.
    EXPECT_GE(elements, 3);  // the walk went on past the violations
  }
}

// Each of these three helpers installs one validator, and Dtd checks against the document's own
// DOCTYPE.
void Xsd(ornxml::Reader &reader) { reader.validate_schema(kFixtures / "order.xsd"); }
void Rng(ornxml::Reader &reader) { reader.validate_relaxng(kFixtures / "order.rng"); }
void Dtd(ornxml::Reader &reader) { reader.validate_dtd(); }

// The name field doubles as the suffix of the test name, so it holds only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Grammars, ModernReaderValidation,
    ::testing::Values(ValidationCase{"xsd_valid", Xsd, "order.xml", 0},
                      ValidationCase{"xsd_invalid", Xsd, "order-schema-invalid.xml", 3},
                      ValidationCase{"rng_valid", Rng, "order.xml", 0},
                      ValidationCase{"rng_invalid", Rng, "order-schema-invalid.xml", 3},
                      ValidationCase{"dtd_valid", Dtd, "order.xml", 0},
                      ValidationCase{"dtd_missing", Dtd, "order-invalid.xml", 2}),
    [](const ::testing::TestParamInfo<ValidationCase> &info) { return info.param.name; });

TEST(ModernReader, ValidatesAgainstTheDocumentsOwnDtdWithEveryViolation) {
  TempDir dir;
  WriteFile(dir.File("d.xml"),
            "<!DOCTYPE r [<!ELEMENT r (a+)><!ELEMENT a EMPTY><!ATTLIST a n CDATA #REQUIRED>]>\n"
            "<r>\n<a/>\n<b/>\n</r>");
  ornxml::Reader reader(dir.File("d.xml"));
  reader.validate_dtd();
  try {
    while (reader.read()) {
    }
    FAIL() << "no ValidationError";
  } catch (const ornxml::ValidationError &error) {
    ASSERT_GE(error.violations().size(), 2u) << error.what();
    EXPECT_NE(std::string(error.what()).find("d.xml:3"), std::string::npos) << error.what();
  }
}

TEST(ModernReader, RefusesGrammarsThatCannotBeReadOrAreNone) {
  ornxml::Reader reader(kFixtures / "order.xml");
  EXPECT_THROW(reader.validate_schema(kFixtures / "missing.xsd"), ornxml::IoError);
  // An XSD given as a RELAX NG grammar, and a malformed file given as a schema, both fail as
  // ParseErrors.
  EXPECT_THROW(reader.validate_relaxng(kFixtures / "order.xsd"), ornxml::ParseError);
  EXPECT_THROW(reader.validate_schema(kFixtures / "malformed.xml"), ornxml::ParseError);
  // None of the refused grammars keeps the reader from reading.
  EXPECT_TRUE(reader.read());  // the reader still walks, unvalidated
}

}  // namespace
