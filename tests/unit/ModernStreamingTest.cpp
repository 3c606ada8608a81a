// Streaming through the modern handlers and callbacks, and the classic
// handler base with empty events.
#include <gtest/gtest.h>

#include <fstream>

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
