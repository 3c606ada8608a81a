// Streaming through the modern handlers and callbacks, and the classic
// handler base with empty events.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "FixturePath.h"
#include "OrnXml.h"
#include "ornxml.hpp"
#include "OrnXmlSAXDefaultHandler.h"
#include "SaxRecorder.h"
#include "TempDir.h"
#include "WideText.h"

namespace {

const std::string kDocument =
    "<?xml version=\"1.0\"?>\n"
    "<!-- list -->\n"
    "<list xml:lang=\"de\"><item n=\"1\">Grüße</item><item n=\"2\"><![CDATA[<b>]]></item></list>";

// Records each event as a line in the form the classic recorder writes.
template <typename S>
class Recorder : public ornxml::BasicHandler<S> {
 public:
  using View = typename ornxml::BasicHandler<S>::View;
  std::vector<std::string> lines;
  int stopAfterElements = -1;

  void start_document() override { lines.push_back("StartDocument()"); }
  void end_document() override { lines.push_back("EndDocument()"); }
  void start_element(View name, const typename ornxml::BasicHandler<S>::Attributes &attributes) override {
    std::string line = "StartElement(" + Utf8Of(name);
    for (const auto &attribute : attributes) line += ", " + Utf8Of(attribute.name) + ", " + Utf8Of(attribute.value);
    lines.push_back(line + ")");
    if (--stopAfterElements == 0) ornxml::stop_parsing();
  }
  void end_element(View name) override { lines.push_back("EndElement(" + Utf8Of(name) + ")"); }
  void characters(View text) override {
    // the classic event counts UTF-16 units
    const size_t units = ornxml::TextView(Utf8Of(text)).utf16().size();
    lines.push_back("Characters(" + Utf8Of(text) + ", " + std::to_string(units) + ")");
  }
  void comment(View text) override { lines.push_back("Comment(" + Utf8Of(text) + ")"); }
  void cdata(View text) override {
    lines.push_back("CDataBlock(" + Utf8Of(text) + ", " + std::to_string(text.size()) + ")");
  }
};

std::vector<std::string> ClassicEvents(const std::string &document) {
  std::u16string text = ornxml::TextView(document).utf16();
  SaxRecorder recorder;
  COrnXml xml;
  xml.ParseMemory(text.data(), static_cast<int>(text.size()), &recorder);
  return recorder.Lines();
}

TEST(ModernStreaming, HandlersGetTheClassicEventsInEitherTextForm) {
  ASSERT_EQ(ClassicEvents(kDocument).size(), 12u) << ::testing::PrintToString(ClassicEvents(kDocument));
  // Texts of every length, ASCII runs broken by other characters anywhere,
  // and an event whose texts outgrow the ones before.
  std::string many = "<r a=\"abcd\xC3\xA9" "fghij\" b=\"";
  for (int i = 0; i < 300; ++i) many += "xyzw";
  many += "\" c=\"Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln 12345678\" d=\"\xF0\x9F\x98\x80x\">";
  many += "ASCII then \xC3\xBC then ASCII 123456789<s e=\"\"/>abc\xE2\x82\xAC</r>";
  for (const std::string &document : {kDocument, many}) {
    const std::vector<std::string> classic = ClassicEvents(document);
    Recorder<std::string> utf8;
    ornxml::parse_text(document, utf8);
    EXPECT_EQ(utf8.lines, classic);
    Recorder<std::u16string> utf16;
    ornxml::parse_text(ornxml::TextView(document).utf16(), utf16);
    EXPECT_EQ(utf16.lines, classic);
  }
}

// Attribute names reach a UTF-16 handler as views of the adapter's converted
// names while no name of the tag is converted anew: a tag with more names
// than the adapter keeps, so that they take each other's places, the same
// tag again, and tags whose names are all known arrive as the classic
// handler gets them.
TEST(ModernStreaming, EveryAttributeNameOfALargeTagArrivesWhole) {
  std::string tag = "<e";
  for (int i = 0; i < 400; ++i) tag += " n" + std::to_string(i) + "=\"v" + std::to_string(i) + "\"";
  tag += "/>";
  const std::string known = "<e n1=\"a\" n399=\"b\"/>";
  const std::string document = "<r>" + tag + known + tag + known + known + "</r>";
  Recorder<std::u16string> utf16;
  ornxml::parse_text(ornxml::TextView(document).utf16(), utf16);
  EXPECT_EQ(utf16.lines, ClassicEvents(document));
}

// Each form of streaming hands an attribute value as the tree gives it, every
// reference resolved, while the classic handler keeps what it always had.
TEST(ModernStreaming, AttributeValuesComeResolvedAsTheTreeGivesThem) {
  const std::string dtd =
      "<!DOCTYPE a [<!ENTITY e \"E\"><!ENTITY f \"&e;-&e;\"><!ENTITY amp2 \"&#38;#38;\">"
      "<!ENTITY lt2 \"&#38;#60;\">]>";
  struct Case {
    std::string document;
    std::string value;
  };
  const Case cases[] = {
      {"<a v='/q?x=1&amp;y=2'/>", "/q?x=1&y=2"},
      {"<a v='&#38;&lt;&gt;&quot;&apos;&#x41;&#66;&#xE9;'/>", "&<>\"'AB\xC3\xA9"},
      {dtd + "<a v='x&e;y'/>", "xEy"},
      {dtd + "<a v='[&f;]'/>", "[E-E]"},
      {dtd + "<a v='&amp2;&lt2;'/>", "&<"},
      {"<a v='a&#10;b&#9;c'/>", "a\nb\tc"},
      {"<a v='plain'/>", "plain"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.document);
    const std::optional<std::string> tree = ornxml::Document::parse(c.document).root().attribute("v");
    EXPECT_EQ(tree, c.value);
    Recorder<std::string> utf8;
    ornxml::parse_text(c.document, utf8);
    Recorder<std::u16string> utf16;
    ornxml::parse_text(c.document, utf16);
    std::string callback;
    ornxml::Callbacks callbacks;
    callbacks.start_element = [&](std::string_view, const std::vector<ornxml::AttributeView> &a) {
      callback = std::string(a.at(0).value);
    };
    ornxml::parse_text(c.document, callbacks);
    const std::string expected = "StartElement(a, v, " + c.value + ")";
    EXPECT_EQ(utf8.lines.at(1), expected);
    EXPECT_EQ(utf16.lines.at(1), expected);
    EXPECT_EQ(callback, c.value);
  }
  EXPECT_EQ(ClassicEvents("<a v='1&amp;2'/>").at(1), "StartElement(a, v, 1&#38;2)");
}

// Entities that multiply through attribute values meet the same bound on
// expansion as those in content.
TEST(ModernStreaming, AttributeValuesMeetTheBoundOnExpansion) {
  std::string document = "<!DOCTYPE a [<!ENTITY e0 \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">";
  for (int i = 1; i <= 5; ++i) {
    document += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) document += "&e" + std::to_string(i - 1) + ";";
    document += "\">";
  }
  document += "]><a>";
  for (int i = 0; i < 200; ++i) document += "<b v='&e5;'/>";
  document += "</a>";
  Recorder<std::string> recorder;
  try {
    ornxml::parse_text(document, recorder);
    FAIL() << "expanded " << recorder.lines.size() << " events without a bound";
  } catch (const ornxml::ParseError &error) {
    EXPECT_EQ(error.message(), "Detected an entity reference loop");
  }
}

TEST(ModernStreaming, StopParsingEndsTheParseWithoutAnError) {
  Recorder<std::string> recorder;
  recorder.stopAfterElements = 2;
  ornxml::parse_text(kDocument, recorder);
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"StartDocument()", "Comment( list )",
                                                      "StartElement(list, xml:lang, de)",
                                                      "StartElement(item, n, 1)"}));
}

TEST(ModernStreaming, AMalformedDocumentStreamsUpToItsErrorAndThenThrows) {
  Recorder<std::string> recorder;
  try {
    ornxml::parse_text("<a>\n<b></a>", recorder);
    FAIL() << "no error";
  } catch (const ornxml::ParseError &error) {
    EXPECT_EQ(error.line(), 2);
    EXPECT_EQ(error.column(), 8);
    EXPECT_EQ(error.message(), "Opening and ending tag mismatch: b line 0 and a");
  }
  EXPECT_EQ(recorder.lines,
            (std::vector<std::string>{"StartDocument()", "StartElement(a)", "Characters(\n, 1)",
                                      "StartElement(b)", "EndDocument()"}));
  EXPECT_THROW(ornxml::parse_text("", recorder), ornxml::ParseError);
}

TEST(ModernStreaming, AHandlersOwnExceptionLeavesTheCall) {
  struct Throwing : ornxml::Handler {
    void end_element(View) override { throw std::out_of_range("enough"); }
  } handler;
  EXPECT_THROW(ornxml::parse_text("<a><b/></a>", handler), std::out_of_range);
}

TEST(ModernStreaming, CallbacksAndFilesUnderAnyName) {
  TempDir dir;
  for (const std::string name : {"liste.xml", "caf\xE9.xml"}) {
    const std::filesystem::path path = std::filesystem::path(dir.Path()) / name;
    std::ofstream(path) << "<list><item/><item>x</item><other/></list>";
    int items = 0;
    std::string text;
    ornxml::Callbacks callbacks;
    callbacks.start_element = [&items](std::string_view element, const std::vector<ornxml::AttributeView> &) {
      items += element == "item";
    };
    callbacks.characters = [&text](std::string_view chunk) { text += chunk; };
    ornxml::parse_file(path, callbacks);
    EXPECT_EQ(items, 2) << name;
    EXPECT_EQ(text, "x") << name;
  }
  try {
    ornxml::parse_file(std::filesystem::path(dir.Path()) / "missing.xml", ornxml::Callbacks());
    FAIL() << "streamed a missing file";
  } catch (const ornxml::IoError &error) {
    EXPECT_EQ(error.reason(), "No such file or directory");
  }
}

TEST(ModernStreaming, AFileErrorNamesTheFile) {
  TempDir dir;
  const std::filesystem::path path = std::filesystem::path(dir.Path()) / "caf\xE9.xml";
  std::ofstream(path) << "<a>\n\n<b></a>";
  try {
    ornxml::parse_file(path, ornxml::Callbacks());
    FAIL() << "no error";
  } catch (const ornxml::ParseError &error) {
    EXPECT_EQ(error.file(), path.string());
    EXPECT_EQ(error.line(), 3);
  }
}

// Counts what a parse delivers at its end and the warnings on the way.
template <typename S>
class Ending : public ornxml::BasicHandler<S> {
 public:
  using View = typename ornxml::BasicHandler<S>::View;
  int ends = 0;
  bool documentEnded = false;
  std::vector<std::string> warnings;

  void end_element(View) override { ++ends; }
  void end_document() override { documentEnded = true; }
  void warning(const ornxml::Diagnostic &diagnostic) override {
    warnings.push_back(diagnostic.message);
  }
};

// The messages of the ParseError that parse throws, one a line; "no error"
// when it throws none.
std::string ParseFailure(const std::function<void()> &parse) {
  try {
    parse();
  } catch (const ornxml::ParseError &error) {
    std::string messages;
    for (const ornxml::Diagnostic &diagnostic : error.diagnostics()) messages += diagnostic.message + "\n";
    return messages;
  }
  return "no error";
}

// How a parse through a fresh handler of either form ended: its error, the
// end events it delivered and the warnings it passed on.
template <typename S>
std::string StreamedEnding(const std::function<void(ornxml::BasicHandler<S> &)> &parse) {
  Ending<S> handler;
  std::string ending = ParseFailure([&] { parse(handler); });
  ending += std::to_string(handler.ends) + " ends" + (handler.documentEnded ? ", document ended" : "");
  for (const std::string &warning : handler.warnings) ending += "; warning " + warning;
  return ending;
}

std::string ReadWhole(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Past the bound on entity expansion the stream stops, as the classic stream
// does, and every way of streaming throws that fatal error: nothing after it
// is delivered.
TEST(ModernStreaming, TheExpansionBoundEndsTheParseWithAnError) {
  const std::filesystem::path path = FixturePath("quadratic_blowup.xml");
  const std::string text = ReadWhole(path);
  const std::u16string text16 = ornxml::TextView(text).utf16();
  const std::string refused = "Detected an entity reference loop\n0 ends";
  EXPECT_EQ(StreamedEnding<std::string>([&](ornxml::Handler &h) { ornxml::parse_file(path, h); }), refused);
  EXPECT_EQ(StreamedEnding<std::string>([&](ornxml::Handler &h) { ornxml::parse_text(text, h); }), refused);
  EXPECT_EQ(StreamedEnding<std::u16string>([&](ornxml::Handler16 &h) { ornxml::parse_file(path, h); }), refused);
  EXPECT_EQ(StreamedEnding<std::u16string>([&](ornxml::Handler16 &h) { ornxml::parse_text(text16, h); }), refused);
  int ends = 0;
  ornxml::Callbacks callbacks;
  callbacks.end_element = [&ends](std::string_view) { ++ends; };
  EXPECT_EQ(ParseFailure([&] { ornxml::parse_file(path, callbacks); }), "Detected an entity reference loop\n");
  EXPECT_EQ(ParseFailure([&] { ornxml::parse_text(text, callbacks); }), "Detected an entity reference loop\n");
  EXPECT_EQ(ends, 0);
}

// libxml2 cuts the quoted text of some messages after a number of bytes, here
// inside a three-byte character: both forms throw the same fatal error, its
// text valid UTF-8 without the cut character, and pass on no warning.
TEST(ModernStreaming, AFatalErrorCutInsideACharacterIsTheSameInBothForms) {
  std::string document = "<r><!--";
  for (int i = 0; i < 20; ++i) document += "\xE2\x82\xAC";
  const std::string utf8 =
      StreamedEnding<std::string>([&](ornxml::Handler &h) { ornxml::parse_text(document, h); });
  const std::string utf16 = StreamedEnding<std::u16string>(
      [&](ornxml::Handler16 &h) { ornxml::parse_text(ornxml::TextView(document).utf16(), h); });
  EXPECT_EQ(utf8, utf16);
  EXPECT_EQ(utf8.rfind("Comment not terminated", 0), 0u) << utf8;
  EXPECT_EQ(ornxml::TextView(ornxml::TextView(utf8).utf16()).utf8(), utf8) << "not valid UTF-8";
  EXPECT_EQ(utf8.find("warning"), std::string::npos) << utf8;
}

// A classic handler that overrides one event; the default one frees the
// attribute records (the memory checkers see any that it would not).
TEST(ClassicDefaultHandler, AHandlerOverridesOnlyTheEventsItUses) {
  struct EndCounter : COrnXmlSAXDefaultHandler {
    int ends = 0;
    void EndElement(LPCTSTR) override { ++ends; }
  } counter;
  struct FirstAttribute : COrnXmlSAXDefaultHandler {
    std::u16string first;
    void StartElement(LPCTSTR strName, AttributeList &List) override {
      if (first.empty() && List.Size() > 0) first = static_cast<LPCTSTR>(List[0].strValue);
      COrnXmlSAXDefaultHandler::StartElement(strName, List);
    }
  } attribute;
  std::u16string text = ornxml::TextView(kDocument).utf16();
  COrnXml xml;
  ASSERT_TRUE(xml.ParseMemory(text.data(), static_cast<int>(text.size()), &counter));
  ASSERT_TRUE(xml.ParseMemory(text.data(), static_cast<int>(text.size()), &attribute));
  EXPECT_EQ(counter.ends, 3);
  EXPECT_EQ(attribute.first, u"de");
}

}  // namespace
