// A UTF-8 handler receives libxml2's own texts while a UTF-16 handler receives
// the classic events' conversions: both must see the same events, warnings and
// outcome, over our fixtures and every document of the W3C conformance suite
// (where present), well-formed or not.
#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
