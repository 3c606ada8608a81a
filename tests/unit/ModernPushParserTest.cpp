// The push parser of the modern layer, and the options value on every
// streaming entry.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TempDir.h"
#include "ornxml.hpp"

namespace {

// Records each event as a line, in UTF-8 whatever the handler's text type.
template <typename S>
class Lines : public ornxml::BasicHandler<S> {
 public:
  using View = typename ornxml::BasicHandler<S>::View;
  // Holds the events in order. Each line is prefixed by "<" for a start (followed by " name=value"
  // pairs), "</" for an end, "'" for text and "!" for a comment.
  std::vector<std::string> lines;
  // Counted down at each start element. From -1 it only moves further below 0, so by default
  // parsing is never stopped. Set to 2, stop_parsing is called at the second start element.
  int stopAtElement = -1;
  // When true, the first start element throws right after its line is recorded.
  bool throwAtElement = false;

  void start_element(View name, const typename ornxml::BasicHandler<S>::Attributes &attributes) override {
    std::string line = "<" + Utf8(name);
    for (const auto &attribute : attributes) line += " " + Utf8(attribute.name) + "=" + Utf8(attribute.value);
    lines.push_back(line);
    if (throwAtElement) throw std::logic_error("handler");
    if (--stopAtElement == 0) ornxml::stop_parsing();
  }
  void end_element(View name) override { lines.push_back("</" + Utf8(name)); }
  // Adjacent texts are joined: how libxml2 splits a text depends on the pieces.
  void characters(View text) override {
    // No line is ever empty, since each one begins with its prefix, so front() is defined whenever
    // lines has any entry.
    if (!lines.empty() && lines.back().front() == '\'')
      lines.back() += Utf8(text);
    else
      lines.push_back("'" + Utf8(text));
  }
  void comment(View text) override { lines.push_back("!" + Utf8(text)); }

 private:
  static std::string Utf8(View text) {
    // Builds an S from the view and converts it through TextView, so std::string and
    // std::u16string handlers give identical UTF-8 lines.
    return ornxml::TextView(S(text)).utf8();
  }
};

// Holds a declaration, an internal entity, an escaped attribute value, multi-byte text and a
// comment, so that the splits below can fall inside characters and markup.
const std::string kDocument =
    "<?xml version='1.0' encoding='UTF-8'?>\n<!DOCTYPE r [<!ENTITY e 'ent'>]>\n"
    "<r a='1 &amp; 2'>\n  <p xml:lang='ja'>日本語 Ünïcödé &e; €</p><!--c-->\n  <q/>\n</r>";

template <typename S>
std::vector<std::string> Pushed(const std::string &document, size_t cbPiece,
                                const ornxml::ReadOptions &options = {}) {
  Lines<S> handler;
  ornxml::BasicPushParser<S> parser(handler, options);
  // Pushes pieces of cbPiece bytes. The last piece is shorter when the size is not a multiple,
  // because substr clips it.
  for (size_t at = 0; at < document.size(); at += cbPiece)
    parser.push(std::string_view(document).substr(at, cbPiece));
  parser.finish();
  EXPECT_TRUE(parser.finished());
  return handler.lines;
}

template <typename S>
std::vector<std::string> Streamed(const std::string &document, const ornxml::ReadOptions &options = {}) {
  Lines<S> handler;
  ornxml::parse_text(document, handler, options);
  return handler.lines;
}

TEST(ModernPushParser, AnySplitGivesTheEventsOfTheWholeText) {
  const std::vector<std::string> expected = Streamed<std::string>(kDocument);
  // At least 8 lines keeps the comparison from passing on an empty or truncated reference.
  ASSERT_GE(expected.size(), 8u);
  // Piece sizes run from 1 byte up to the whole document, and a size of 1 splits every multi-byte
  // UTF-8 sequence.
  for (size_t cbPiece : {size_t(1), size_t(2), size_t(5), size_t(64), kDocument.size()}) {
    SCOPED_TRACE(cbPiece);
    EXPECT_EQ(Pushed<std::string>(kDocument, cbPiece), expected);
    EXPECT_EQ(Pushed<std::u16string>(kDocument, cbPiece), expected);
  }
}

TEST(ModernPushParser, AFatalErrorThrowsWithItsPlaceAndEndsTheParse) {
  Lines<std::string> handler;
  // The third argument names the source, and it is reported as error.file().
  ornxml::PushParser parser(handler, {}, "socket");
  parser.push("<r>\n<a>\n");
  try {
    parser.push("</b>\n</r>");
    FAIL() << "no ParseError";
  } catch (const ornxml::ParseError &error) {
    EXPECT_EQ(error.line(), 3) << error.what();
    EXPECT_EQ(error.file(), "socket");
    EXPECT_NE(error.message().find("mismatch"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(parser.finished());
  parser.push("<more/>");  // ignored
  parser.finish();
  // Only the events before the error were delivered.
  EXPECT_EQ(handler.lines, (std::vector<std::string>{"<r", "'\n", "<a", "'\n"}));
}

TEST(ModernPushParser, AnIncompleteOrMissingDocumentFailsAtFinish) {
  Lines<std::string> handler;
  ornxml::PushParser incomplete(handler);
  incomplete.push("<r><a>");
  // finish throws while the root is still open.
  EXPECT_THROW(incomplete.finish(), ornxml::ParseError);
  ornxml::PushParser empty(handler);
  // finish with nothing pushed throws too, because no root element was ever seen.
  EXPECT_THROW(empty.finish(), ornxml::ParseError);
  ornxml::PushParser abandoned(handler);  // never finished: nothing leaks
  abandoned.push("<r><a>");
}

TEST(ModernPushParser, AHandlerStopsItOrThrowsThroughIt) {
  Lines<std::u16string> stopping;
  // With 2, stop_parsing runs at <a>, so the <b> in the same push is never reported. Calling
  // finish afterwards throws nothing.
  stopping.stopAtElement = 2;
  ornxml::PushParser16 stopped(stopping);
  stopped.push("<r><a/><b/>");
  EXPECT_TRUE(stopped.finished());
  stopped.finish();
  EXPECT_EQ(stopping.lines, (std::vector<std::string>{"<r", "<a"}));

  Lines<std::string> throwing;
  throwing.throwAtElement = true;
  ornxml::PushParser parser(throwing);
  // The handler's exception leaves push as it was thrown, and the parser then counts as finished.
  EXPECT_THROW(parser.push("<r><a/>"), std::logic_error);
  EXPECT_TRUE(parser.finished());
}

// Produces depth opening <d> tags followed by depth closing tags, each element nested in the
// previous one, with no text.
std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<d>";
  for (int i = 0; i < depth; ++i) text += "</d>";
  return text;
}

TEST(ModernStreamingOptions, EveryStreamingEntryTakesTheOptions) {
  ornxml::ReadOptions huge;
  huge.huge = true;
  // Depth 300 is refused without huge. With huge, 300 starts and 300 ends give 600 lines.
  EXPECT_THROW(Streamed<std::string>(Nested(300)), ornxml::ParseError);
  EXPECT_EQ(Streamed<std::string>(Nested(300), huge).size(), 600u);
  EXPECT_EQ(Pushed<std::u16string>(Nested(300), 100, huge).size(), 600u);
  TempDir dir;
  WriteFile(dir.File("deep.xml"), Nested(300));
  Lines<std::string> handler;
  ornxml::parse_file(dir.File("deep.xml"), handler, huge);
  EXPECT_EQ(handler.lines.size(), 600u);
  int elements = 0;
  ornxml::Callbacks callbacks;
  // Only start_element is set, and it is called once per <d>, 300 times in all.
  callbacks.start_element = [&elements](std::string_view, const std::vector<ornxml::AttributeView> &) {
    ++elements;
  };
  EXPECT_THROW(ornxml::parse_file(dir.File("deep.xml"), callbacks), ornxml::ParseError);
  // Reset because the refused parse may have counted elements before it failed.
  elements = 0;
  ornxml::parse_file(dir.File("deep.xml"), callbacks, huge);
  EXPECT_EQ(elements, 300);
}

TEST(ModernStreamingOptions, BlanksAreDroppedAndEntitiesSubstitutedWhenAsked) {
  // e stands for "xé", and the attribute k mixes &e; with &amp;.
  const std::string text =
      "<!DOCTYPE r [<!ENTITY e 'x&#233;'>]><r>\n  <a k='&e;&amp;'>1&e;2&e;3</a>\n</r>";
  ornxml::ReadOptions options;
  const std::vector<std::string> plain = Streamed<std::string>(text, options);
  // With default options there are 7 lines: <r, the blank "\n  ", <a, its text, </a, the closing
  // blank, </r.
  ASSERT_EQ(plain.size(), 7u);
  EXPECT_EQ(plain[1], "'\n  ");
  options.keep_blanks = false;
  options.substitute_entities = true;
  // With blanks dropped and entities substituted, the blank lines vanish and each &e; reads as xé
  // in both the text and the attribute.
  const std::vector<std::string> expected = {"<r", "<a k=xé&", "'1xé2xé3", "</a", "</r"};
  EXPECT_EQ(Streamed<std::string>(text, options), expected);
  EXPECT_EQ(Streamed<std::u16string>(text, options), expected);
  EXPECT_EQ(Pushed<std::string>(text, 3, options), expected);
}

TEST(ModernStreamingOptions, NoExternalEntityIsLoadedAndTheSizeBoundHolds) {
  TempDir dir;
  WriteFile(dir.File("secret.txt"), "SECRET");
  WriteFile(dir.File("x.xml"), "<!DOCTYPE r [<!ENTITY s SYSTEM 'secret.txt'>]><r>&s;</r>");
  ornxml::ReadOptions substituting;
  substituting.substitute_entities = true;
  Lines<std::string> handler;
  try {
    // The parse may stop with a ParseError. Either way, no recorded line may contain the file's
    // contents.
    ornxml::parse_file(dir.File("x.xml"), handler, substituting);
  } catch (const ornxml::ParseError &) {
  }
  for (const std::string &line : handler.lines) EXPECT_EQ(line.find("SECRET"), std::string::npos);

  ornxml::ReadOptions bounded;
  bounded.max_bytes = 10;
  // The text is 17 bytes ("<r>" is 3, the digits 10, "</r>" 4), so a bound of 10 is exceeded in
  // one call, across 4-byte pieces, and by the longer file.
  EXPECT_THROW(Streamed<std::string>("<r>0123456789</r>", bounded), ornxml::ParseError);
  EXPECT_THROW(Pushed<std::string>("<r>0123456789</r>", 4, bounded), ornxml::ParseError);
  EXPECT_THROW(ornxml::parse_file(dir.File("x.xml"), handler, bounded), ornxml::ParseError);
  bounded.max_bytes = 17;
  // A bound of exactly 17 admits the text, giving <r, the digits and </r.
  EXPECT_EQ(Pushed<std::string>("<r>0123456789</r>", 4, bounded).size(), 3u);
}

}  // namespace
