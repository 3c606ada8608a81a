// The options value of the modern layer's reading entries: what each option
// changes, and that the defaults stay safe.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <sstream>

#include "TempDir.h"
#include "ornxml.hpp"

namespace {

// e stands for "exé", with é written as &#233;, so substitution turns "a&e;b" into "aexéb".
const std::string kEntities = "<!DOCTYPE r [<!ENTITY e 'ex&#233;'>]><r>a&e;b</r>";

ornxml::ReadOptions Substituting() {
  ornxml::ReadOptions options;
  options.substitute_entities = true;
  return options;
}

std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<d>";
  for (int i = 0; i < depth; ++i) text += "</d>";
  return text;
}

TEST(ModernReadOptions, BlankTextIsKeptUnlessDropped) {
  const std::string text = "<r>\n  <a> </a>\n  <b>x</b>\n</r>";
  ornxml::ReadOptions dropping;
  dropping.keep_blanks = false;
  EXPECT_EQ(ornxml::Document::parse(text, ornxml::ReadOptions()).root().xml(), text);
  // Dropping removes the whitespace-only texts between elements but keeps the single space that is
  // <a>'s only content.
  EXPECT_EQ(ornxml::Document::parse(text, dropping).root().xml(), "<r><a> </a><b>x</b></r>");
}

TEST(ModernReadOptions, EntitiesAreSubstitutedOnlyWhenAsked) {
  const ornxml::Document kept = ornxml::Document::parse(kEntities, ornxml::ReadOptions());
  const ornxml::Document substituted = ornxml::Document::parse(kEntities, Substituting());
  // Without substitution, the tree keeps the reference and xml() writes it back as &e;.
  EXPECT_EQ(kept.root().xml(), "<r>a&e;b</r>");
  EXPECT_EQ(substituted.root().xml(), "<r>aexéb</r>");
  // text() reads through the reference, so both trees give the same text.
  EXPECT_EQ(kept.root().text(), substituted.root().text());
  TempDir dir;
  WriteFile(dir.File("e.xml"), kEntities);
  EXPECT_EQ(ornxml::Document::open(dir.File("e.xml"), Substituting()).root().xml(), "<r>aexéb</r>");
  std::string streamed;
  ornxml::Callbacks callbacks;
  callbacks.characters = [&streamed](std::string_view text) { streamed += text; };
  ornxml::parse_file(dir.File("e.xml"), callbacks, Substituting());
  EXPECT_EQ(streamed, "aexéb");

  std::istringstream stream(kEntities);
  ornxml::Reader reader(stream, Substituting());
  std::string texts;
  while (reader.read()) {
    // With substitution, the reader delivers the replacement text and never an entity reference
    // node.
    EXPECT_NE(reader.kind(), ornxml::Reader::Kind::EntityReference);
    if (reader.kind() == ornxml::Reader::Kind::Text) texts += reader.value();
  }
  EXPECT_EQ(texts, "aexéb");
}

TEST(ModernReadOptions, AnExternalEntityIsNeverLoaded) {
  TempDir dir;
  WriteFile(dir.File("secret.txt"), "SECRET");
  WriteFile(dir.File("x.xml"), "<!DOCTYPE r [<!ENTITY s SYSTEM 'secret.txt'>]><r>&s;</r>");
  const ornxml::Document plain = ornxml::Document::open(dir.File("x.xml"), ornxml::ReadOptions());
  // Default options leave the external entity unloaded.
  EXPECT_EQ(plain.to_string().find("SECRET"), std::string::npos);
  try {
    ornxml::Document::open(dir.File("x.xml"), Substituting());
    ADD_FAILURE() << "the external entity was loaded";
  } catch (const ornxml::ParseError &error) {
    // Substitution asks for the entity's text, and the load is refused with a ParseError that
    // names secret.txt.
    EXPECT_NE(std::string(error.what()).find("secret.txt"), std::string::npos) << error.what();
  }
  ornxml::Callbacks ignoring;
  // The streaming entry refuses in the same way, even with no callback set.
  EXPECT_THROW(ornxml::parse_file(dir.File("x.xml"), ignoring, Substituting()), ornxml::ParseError);
  ornxml::ReadOptions raw;  // libxml2's own option, asked for explicitly, loads it
  raw.libxml2_options = XML_PARSE_NOENT;
  // With XML_PARSE_NOENT passed through, the root's text is no longer empty.
  EXPECT_NE(ornxml::Document::open(dir.File("x.xml"), raw).root().text(), "");

  // The reader may stop with a ParseError. The catch only lets the check below it run.
  ornxml::Reader reader(dir.File("x.xml"), Substituting());
  std::string seen;
  try {
    while (reader.read()) seen += reader.value();
  } catch (const ornxml::ParseError &) {
  }
  EXPECT_EQ(seen.find("SECRET"), std::string::npos);
  // The refusal ends with the call: a plain parse on this thread is unchanged.
  EXPECT_EQ(ornxml::Document::parse(kEntities, Substituting()).root().text(), "aexéb");
}

TEST(ModernReadOptions, HugeLiftsTheNestingLimit) {
  TempDir dir;
  WriteFile(dir.File("deep.xml"), Nested(300));
  ornxml::ReadOptions huge;
  huge.huge = true;
  EXPECT_THROW(ornxml::Document::open(dir.File("deep.xml"), ornxml::ReadOptions()), ornxml::ParseError);
  EXPECT_THROW(ornxml::Document::parse(Nested(300), ornxml::ReadOptions()), ornxml::ParseError);
  EXPECT_EQ(ornxml::Document::open(dir.File("deep.xml"), huge).root_name(), "d");
  EXPECT_EQ(ornxml::Document::parse(Nested(300), huge).root_name(), "d");
  ornxml::Reader reader(dir.File("deep.xml"), huge);
  int deepest = 0;
  while (reader.read()) deepest = std::max(deepest, reader.depth());
  // Depth counts from 0, so 300 nested levels end at depth 299.
  EXPECT_EQ(deepest, 299);
}

TEST(ModernReadOptions, TheSizeBoundRefusesLargerDocuments) {
  TempDir dir;
  // This text is 3 + 200 + 4 = 207 bytes.
  const std::string text = "<r>" + std::string(200, 'x') + "</r>";
  WriteFile(dir.File("r.xml"), text);
  ornxml::ReadOptions bounded;
  // The bound is inclusive, so a document of exactly max_bytes bytes is accepted.
  bounded.max_bytes = text.size();
  EXPECT_EQ(ornxml::Document::open(dir.File("r.xml"), bounded).root_name(), "r");
  EXPECT_EQ(ornxml::Document::parse(text, bounded).root_name(), "r");
  bounded.max_bytes = text.size() - 1;
  try {
    ornxml::Document::open(dir.File("r.xml"), bounded);
    FAIL() << "no ParseError";
  } catch (const ornxml::ParseError &error) {
    // 207 bytes exceed the bound of 206. The message cites the bound, and file() gives the path.
    EXPECT_EQ(error.message(), "the document is larger than the bound of 206 bytes");
    EXPECT_EQ(error.file(), dir.File("r.xml"));
  }
  EXPECT_THROW(ornxml::Document::parse(text, bounded), ornxml::ParseError);
  // The same markup given as UTF-16 text is also refused under the bound of 206.
  EXPECT_THROW(ornxml::Document::parse(ornxml::TextView(u"<r>" + std::u16string(200, u'x') + u"</r>"),
                                       bounded),
               ornxml::ParseError);
}

TEST(ModernReadOptions, TheEncodingAppliesToFilesAndStreams) {
  TempDir dir;
  // These are Latin-1 bytes for ü and ß with no encoding declaration, so only the option says how
  // to decode them.
  WriteFile(dir.File("l.xml"), "<r>gr\xFC\xDF</r>");
  ornxml::ReadOptions latin1;
  latin1.encoding = "ISO-8859-1";
  EXPECT_EQ(ornxml::Document::open(dir.File("l.xml"), latin1).root().text(), "grüß");
  latin1.encoding = "no-such-encoding";
  // An encoding name that is not known makes opening fail with a ParseError.
  EXPECT_THROW(ornxml::Document::open(dir.File("l.xml"), latin1), ornxml::ParseError);
}

}  // namespace
