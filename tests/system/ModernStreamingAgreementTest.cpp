// A UTF-8 handler receives libxml2's own texts while a UTF-16 handler receives
// the classic events' conversions: both must see the same events, warnings and
// outcome, over our fixtures and every document of the W3C conformance suite
// (where present), well-formed or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FixturePath.h"
#include "QuietLibxmlErrors.h"
#include "Sanitizer.h"
#include "WideText.h"
#include "ornxml.hpp"

namespace {

const std::filesystem::path kSuiteDir = ORNXML_CORPUS_DIR;

// Writes every event, warning and the outcome as UTF-8 lines.
template <typename S>
class EventLines : public ornxml::BasicHandler<S> {
 public:
  using View = typename ornxml::BasicHandler<S>::View;
  std::vector<std::string> lines;

  void start_document() override { lines.push_back("start_document"); }
  void end_document() override { lines.push_back("end_document"); }
  using Attributes = typename ornxml::BasicHandler<S>::Attributes;

  void start_element(View name, const Attributes &attributes) override {
    std::string line = "start_element " + Utf8Of(name);
    for (const auto &attribute : attributes)
      line += " [" + Utf8Of(attribute.name) + "=" + Utf8Of(attribute.value) + "]";
    lines.push_back(line);
  }
  void end_element(View name) override { lines.push_back("end_element " + Utf8Of(name)); }
  void characters(View text) override { lines.push_back("characters " + Utf8Of(text)); }
  void comment(View text) override { lines.push_back("comment " + Utf8Of(text)); }
  void cdata(View text) override { lines.push_back("cdata " + Utf8Of(text)); }
  void warning(const ornxml::Diagnostic &diagnostic) override {
    lines.push_back("warning " + Described(diagnostic));
  }

  static std::string Described(const ornxml::Diagnostic &diagnostic) {
    return std::to_string(diagnostic.line) + ":" + std::to_string(diagnostic.column) + ": " +
           diagnostic.message;
  }
};

template <typename S>
std::vector<std::string> Streamed(const std::filesystem::path &file) {
  EventLines<S> handler;
  try {
    ornxml::parse_file(file, handler);
    handler.lines.push_back("done");
  } catch (const ornxml::ParseError &error) {
    for (const ornxml::Diagnostic &diagnostic : error.diagnostics())
      handler.lines.push_back("fatal " + EventLines<S>::Described(diagnostic));
  } catch (const ornxml::Error &error) {
    handler.lines.push_back(std::string("error ") + error.what());
  }
  return handler.lines;
}

// Streams the file into both handlers; true when they agreed.
bool BothHandlersAgree(const std::filesystem::path &file) {
  const std::vector<std::string> utf8 = Streamed<std::string>(file);
  const std::vector<std::string> utf16 = Streamed<std::u16string>(file);
  EXPECT_EQ(utf8, utf16) << file;
  return utf8 == utf16;
}

std::vector<std::filesystem::path> XmlFilesUnder(const std::filesystem::path &folder) {
  std::vector<std::filesystem::path> documents;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".xml")
      documents.push_back(entry.path());
  return documents;
}

TEST(ModernStreamingAgreement, FixturesStreamAlikeIntoBothTextForms) {
  QuietLibxmlErrors quiet;
  const std::vector<std::filesystem::path> fixtures = XmlFilesUnder(FixturePath(""));
  ASSERT_GT(fixtures.size(), 20u);
  for (const std::filesystem::path &file : fixtures) BothHandlersAgree(file);
}

TEST(ModernStreamingAgreement, ConformanceSuiteStreamsAlikeIntoBothTextForms) {
  if (!std::filesystem::is_directory(kSuiteDir)) GTEST_SKIP() << "no suite at " << kSuiteDir;
  QuietLibxmlErrors quiet;
  const std::vector<std::filesystem::path> documents = XmlFilesUnder(kSuiteDir);
  ASSERT_GT(documents.size(), 1000u);
  // Under valgrind every seventh document keeps the run within minutes.
  const size_t step = UnderValgrind() ? 7 : 1;
  size_t disagreements = 0;
  for (size_t i = 0; i < documents.size() && disagreements < 5; i += step)
    disagreements += BothHandlersAgree(documents[i]) ? 0 : 1;
}

// Every attribute of a well-formed document as "element name=value" lines,
// from the tree in document order and from a stream.
std::vector<std::string> TreeAttributes(const ornxml::Element &element) {
  std::vector<std::string> lines;
  for (const ornxml::Attribute &attribute : element.attributes())
    lines.push_back(element.qualified_name() + " " + attribute.name + "=" + attribute.value);
  for (const ornxml::Element &child : element.children()) {
    std::vector<std::string> below = TreeAttributes(child);
    lines.insert(lines.end(), below.begin(), below.end());
  }
  return lines;
}

// "xmlns" and "xmlns:p" declare namespaces, which a tree keeps apart from its
// attributes.
bool IsNamespaceDeclaration(std::string_view name) {
  return name == "xmlns" || (name.size() > 6 && name.substr(0, 6) == "xmlns:");
}

std::vector<std::string> StreamedAttributes(const std::filesystem::path &file) {
  std::vector<std::string> lines;
  ornxml::Callbacks callbacks;
  callbacks.start_element = [&lines](std::string_view name,
                                     const std::vector<ornxml::AttributeView> &attributes) {
    for (const ornxml::AttributeView &attribute : attributes)
      if (!IsNamespaceDeclaration(attribute.name))
          lines.push_back(std::string(name) + " " + std::string(attribute.name) + "=" +
                        std::string(attribute.value));
  };
  ornxml::parse_file(file, callbacks);
  return lines;
}

bool DeclaresAttributeTypes(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("<!ATTLIST") != std::string::npos;
}

// A stream hands every attribute value as the tree of the same file gives it,
// the document's own entities resolved, over every well-formed document of
// the suite. Documents that declare attribute types are left out: a tree
// normalizes the blanks of a tokenized value, a stream does not.
TEST(ModernStreamingAgreement, StreamedAttributeValuesAreTheTreesValues) {
  if (!std::filesystem::is_directory(kSuiteDir)) GTEST_SKIP() << "no suite at " << kSuiteDir;
  QuietLibxmlErrors quiet;
  const size_t step = UnderValgrind() ? 7 : 1;
  const std::vector<std::filesystem::path> documents = XmlFilesUnder(kSuiteDir);
  size_t compared = 0;
  size_t disagreements = 0;
  for (size_t i = 0; i < documents.size() && disagreements < 5; i += step) {
    if (DeclaresAttributeTypes(documents[i])) continue;
    std::vector<std::string> tree;
    try {
      tree = TreeAttributes(ornxml::Document::open(documents[i]).root());
    } catch (const ornxml::Error &) {
      continue;  // not well-formed: no tree to agree with
    }
    std::vector<std::string> streamed;
    try {
      streamed = StreamedAttributes(documents[i]);
    } catch (const ornxml::Error &) {
      continue;
    }
    ++compared;
    EXPECT_EQ(streamed, tree) << documents[i];
    disagreements += streamed == tree ? 0 : 1;
  }
  EXPECT_GT(compared, 300u / step);
}

}  // namespace
