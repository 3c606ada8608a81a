// The streamed events agree with what `xmllint --sax --sax1` prints for the
// same file, for every event that the callback table translates: over our
// fixtures and, where the W3C conformance suite is present, over its
// well-formed documents that need no external entities.
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <libxml/uri.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "OrnXml.h"
#include "SaxRecorder.h"
#include "TempDir.h"
#include "WideText.h"
#include "XmlHolders.h"

namespace {

using Records = std::vector<std::string>;

// xmllint writes each event as a text starting with "SAX." at the start of a
// line; a text may run over several lines.
Records SplitIntoRecords(const std::string &output) {
  Records records;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find("\nSAX.", start);
    if (end == std::string::npos) end = output.size();
    records.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return records;
}

bool IsTranslated(const std::string &record) {
  static const std::set<std::string> kTranslated = {
      "SAX.startDocument", "SAX.endDocument", "SAX.startElement", "SAX.endElement",
      "SAX.characters",    "SAX.comment",     "SAX.warning",      "SAX.error",
      "SAX.fatalError",    "SAX.pcdata",      "SAX.internalSubset", "SAX.entityDecl"};
  return kTranslated.count(record.substr(0, record.find_first_of("(:"))) > 0;
}

// xmllint shows a missing identifier or content of a declared entity as
// (null); the handler receives an empty text for it.
std::string WithoutNullMarks(std::string record) {
  if (record.rfind("SAX.entityDecl(", 0) != 0) return record;
  for (size_t at; (at = record.find(", (null)")) != std::string::npos;) record.erase(at + 2, 6);
  return record;
}

std::string Quoted(const std::string &path) {
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string XmllintOutput(const std::vector<std::string> &paths) {
  std::string command = "xmllint --sax --sax1";
  for (const std::string &path : paths) command += " " + Quoted(path);
  std::string output;
  FILE *pPipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pPipe == nullptr) return output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pPipe)) > 0;) output.append(buffer, n);
  pclose(pPipe);
  return output;
}

// The translated events of each file, in the order of paths. xmllint begins
// the events of every file it reads with setDocumentLocator.
std::vector<Records> XmllintRecords(const std::vector<std::string> &paths) {
  std::vector<Records> files;
  for (const std::string &record : SplitIntoRecords(XmllintOutput(paths))) {
    std::string trimmed = record;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    if (trimmed == "SAX.setDocumentLocator()") files.emplace_back();
    if (!files.empty() && IsTranslated(trimmed)) files.back().push_back(WithoutNullMarks(trimmed));
  }
  return files;
}

std::string Joined(const std::vector<std::string> &texts, size_t from) {
  std::string joined;
  for (size_t i = from; i < texts.size(); ++i) joined += ", " + texts[i];
  return joined;
}

// One event written the way xmllint writes it: texts as UTF-8, lengths in
// UTF-8 bytes, character data cut after 30 bytes and CDATA after 20.
std::string XmllintForm(const SaxEvent &event) {
  const std::vector<std::string> &t = event.Texts;
  const std::string kind = event.strKind;
  if (kind == "StartDocument") return "SAX.startDocument()";
  if (kind == "EndDocument") return "SAX.endDocument()";
  if (kind == "EndElement") return "SAX.endElement(" + t[0] + ")";
  if (kind == "Comment") return "SAX.comment(" + t[0] + ")";
  if (kind == "Warning") return "SAX.warning: " + t[0];
  if (kind == "Error") return "SAX.error: " + t[0];
  if (kind == "FatalError") return "SAX.fatalError: " + t[0];
  if (kind == "Characters")
    return "SAX.characters(" + t[0].substr(0, 30) + ", " + std::to_string(t[0].size()) + ")";
  if (kind == "CDataBlock")
    return "SAX.pcdata(" + t[0].substr(0, 20) + ", " + std::to_string(t[0].size()) + ")";
  if (kind == "InternalSubset") return "SAX.internalSubset(" + t[0] + Joined(t, 1) + ")";
  if (kind == "EntityDecl")
    return "SAX.entityDecl(" + t[0] + ", " + std::to_string(event.iNumber) + Joined(t, 1) + ")";
  std::string record = "SAX.startElement(" + t[0];
  for (size_t i = 1; i + 1 < t.size(); i += 2) record += ", " + t[i] + "='" + t[i + 1] + "'";
  return record + ")";
}

Records OurRecords(const std::string &path) {
  COrnXml document;
  SaxRecorder recorder;
  document.OpenFile(Wide(path).c_str(), &recorder);
  std::string output;
  for (const SaxEvent &event : recorder.Events) {
    std::string record = XmllintForm(event);
    while (!record.empty() && record.back() == '\n') record.pop_back();
    output += record + "\n";
  }
  Records records;
  for (std::string &record : SplitIntoRecords(output)) {
    while (!record.empty() && record.back() == '\n') record.pop_back();
    records.push_back(record);
  }
  return records;
}

// The name that an "undefined" message of xmllint's names, when the record is
// one: the text after prefix up to the closing character.
std::string UndefinedName(const std::string &record, const std::string &prefix, char close) {
  if (record.rfind(prefix, 0) != 0) return std::string();
  return record.substr(prefix.size(), record.find(close, prefix.size()) - prefix.size());
}

// xmllint's own entity lookups ignore the entities a document declares, so it
// stops with "Entity 'x' not defined" (a warning from libxml2 2.15 when a
// parameter entity refers to it) or "PEReference: %x; not found" at the first
// reference to one, where the stream goes on with the entity's text.
// Both are compared up to there.
size_t AgreedLength(const Records &expected) {
  std::set<std::string> declared;
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string &record = expected[i];
    if (record.rfind("SAX.entityDecl(", 0) == 0)
      declared.insert(record.substr(15, record.find(", ") - 15));
    for (const std::string &name : {UndefinedName(record, "SAX.error: Entity '", '\''),
                                    UndefinedName(record, "SAX.warning: Entity '", '\''),
                                    UndefinedName(record, "SAX.error: PEReference: %", ';'),
                                    UndefinedName(record, "SAX.warning: PEReference: %", ';')})
      if (!name.empty() && declared.count(name) > 0) return i;
  }
  return expected.size();
}

Records Prefix(const Records &records, size_t length) {
  return Records(records.begin(), records.begin() + std::min(length, records.size()));
}

bool HasXmllint() { return system("xmllint --version >/dev/null 2>&1") == 0; }

TEST(SaxXmllintAgreement, FixtureEventsMatchXmllint) {
  if (!HasXmllint()) GTEST_SKIP() << "xmllint is not installed";
  int iCompared = 0;
  for (const auto &entry : std::filesystem::directory_iterator(ORNXML_FIXTURE_DIR "/sax")) {
    if (entry.path().extension() != ".xml") continue;
    const std::string path = entry.path().string();
    const std::vector<Records> expected = XmllintRecords({path});
    ASSERT_EQ(expected.size(), 1u) << path;
    EXPECT_EQ(OurRecords(path), expected[0]) << path;
    ++iCompared;
  }
  EXPECT_GT(iCompared, 0);
}

// The files of the suite's well-formed cases (valid, invalid and optional
// errors) without external entities.
std::vector<std::string> WellFormedCorpusFiles(const std::string &directory) {
  const XmlDocHolder pIndex(
      xmlReadFile((directory + "/xmlconf.xml").c_str(), nullptr, XML_PARSE_NOENT | XML_PARSE_NONET));
  if (pIndex == nullptr) return {};
  const XmlXPathContextHolder pContext(xmlXPathNewContext(pIndex.get()));
  const XmlXPathObjectHolder pFound(xmlXPathEvalExpression(
      BAD_CAST "//TEST[(@TYPE='valid' or @TYPE='invalid' or @TYPE='error') and @ENTITIES='none']",
      pContext.get()));
  std::vector<std::string> files;
  if (pFound == nullptr || pFound->nodesetval == nullptr) return files;
  for (int i = 0; i < pFound->nodesetval->nodeNr; ++i) {
    xmlNodePtr pTest = pFound->nodesetval->nodeTab[i];
    const XmlCharHolder pUri(xmlGetProp(pTest, BAD_CAST "URI"));
    const XmlCharHolder pBase(xmlNodeGetBase(pIndex.get(), pTest));
    const XmlCharHolder pPath(xmlBuildURI(pUri.get(), pBase.get()));
    if (pPath != nullptr) files.emplace_back(reinterpret_cast<const char *>(pPath.get()));
  }
  return files;
}

TEST(SaxXmllintAgreement, ConformanceSuiteEventsMatchXmllint) {
  const std::string directory = ORNXML_CORPUS_DIR;
  if (!std::filesystem::exists(directory + "/xmlconf.xml"))
    GTEST_SKIP() << "the conformance suite is not present at " << directory;
  if (!HasXmllint()) GTEST_SKIP() << "xmllint is not installed";
  const std::vector<std::string> files = WellFormedCorpusFiles(directory);
  ASSERT_FALSE(files.empty());
  int iMismatches = 0;
  const size_t kBatch = 100;
  for (size_t first = 0; first < files.size() && iMismatches < 5; first += kBatch) {
    const std::vector<std::string> batch(files.begin() + first,
                                         files.begin() + std::min(first + kBatch, files.size()));
    for (const std::string &path : batch) ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const std::vector<Records> expected = XmllintRecords(batch);
    ASSERT_EQ(expected.size(), batch.size()) << "xmllint did not read every file of the batch";
    for (size_t i = 0; i < batch.size() && iMismatches < 5; ++i) {
      const size_t length = AgreedLength(expected[i]);
      const Records ours = Prefix(OurRecords(batch[i]), length);
      if (ours == Prefix(expected[i], length)) continue;
      ++iMismatches;
      EXPECT_EQ(ours, Prefix(expected[i], length)) << batch[i];
    }
  }
}

}  // namespace
