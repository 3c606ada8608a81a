// The modern layer's pull reader against libxml2's text reader alone, and
// open plus a compiled query against the peers that offer one (pugixml's
// xpath_query; libxml++'s find, which compiles each time). Each peer is
// built only when its package was found.
#include <libxml/xmlreader.h>

#include <filesystem>

#include "BenchCases.h"
#include "GeneratedPipe.h"
#include "PeakMemory.h"
#include "ornxml.hpp"

#if ORNXML_HAVE_PUGIXML
#include <pugixml.hpp>
#endif
#if ORNXML_HAVE_LIBXMLPP
#include <libxml++/libxml++.h>
#endif

namespace {

// The query of the compiled-query rows: the items with a non-ASCII text.
constexpr const char kQuery[] = "//Section/Item[@lang='intl']";

// What a walk sees: elements, the bytes of their names and of the texts.
struct WalkTally {
  // Holds the element count and the byte totals of names and texts. Equal tallies are the evidence
  // that two readers walked the same document.
  size_t cElements = 0;
  size_t cbNames = 0;
  size_t cbTexts = 0;
  bool operator==(const WalkTally &other) const {
    return cElements == other.cElements && cbNames == other.cbNames && cbTexts == other.cbTexts;
  }
};

// Counts each element start and adds the sizes of element names and text values. End tags,
// comments and other kinds are ignored.
WalkTally WalkWithReader(const std::string &strPath) {
  WalkTally tally;
  ornxml::Reader reader(strPath);
  // read() is called until it returns false, which ends the walk at the end of the document.
  while (reader.read()) {
    switch (reader.kind()) {
      case ornxml::Reader::Kind::Element:
        ++tally.cElements;
        tally.cbNames += reader.name().size();
        break;
      case ornxml::Reader::Kind::Text:
        tally.cbTexts += reader.value().size();
        break;
      default:
        break;
    }
  }
  return tally;
}

// The same walk with libxml2's text reader and its own strings.
WalkTally WalkWithXmlTextReader(const std::string &strPath) {
  WalkTally tally;
  // XML_PARSE_NONET forbids network access. A file that cannot be opened yields an empty tally,
  // which the checks below treat as failure because they require elements.
  const xmlTextReaderPtr pReader = xmlReaderForFile(strPath.c_str(), nullptr, XML_PARSE_NONET);
  if (pReader == nullptr) return tally;
  // xmlTextReaderRead returns 1 for each node, 0 at the end and -1 on error, so the loop stops on
  // either of the last two.
  while (xmlTextReaderRead(pReader) == 1) {
    switch (xmlTextReaderNodeType(pReader)) {
      case XML_READER_TYPE_ELEMENT:
        ++tally.cElements;
        // The name is copied into a std::string and only its length is kept.
        tally.cbNames += std::string(reinterpret_cast<const char *>(xmlTextReaderConstName(pReader))).size();
        break;
      // Only XML_READER_TYPE_TEXT is counted. Whitespace and CDATA nodes have other types and add
      // nothing to cbTexts.
      case XML_READER_TYPE_TEXT:
        tally.cbTexts += std::string(reinterpret_cast<const char *>(xmlTextReaderConstValue(pReader))).size();
        break;
      default:
        break;
    }
  }
  // Freed after the loop, whether it ended at the end of the document or on an error.
  xmlFreeTextReader(pReader);
  return tally;
}

// The expected match count, from the layer's uncompiled select on a freshly opened document,
// computed before timing.
size_t CountWithLibxml2(const std::string &strPath) {
  const ornxml::Document document = ornxml::Document::open(strPath);
  return document.select(kQuery).size();
}

}  // namespace

void RegisterReaderCases(BenchInputs &inputs, const RunMode &mode) {
  const InputSize full = InputSize::kFull;
  RegisterCaseAt(full, work::kPullRead, side::kModern, mode, [&inputs](benchmark::State &state, InputKey e) {
    const std::string &path = inputs.Set(e).Document.strPath;
    // The reference tally is taken once before timing, and each timed walk must equal it exactly.
    const WalkTally expected = WalkWithXmlTextReader(path);
    for (auto _ : Measured(state))
      if (!Check(state, WalkWithReader(path) == expected, "the Reader saw another document")) break;
  });
  // The libxml2 row only checks that some element was seen.
  RegisterCaseAt(full, work::kPullRead, side::kLibxml2, mode, [&inputs](benchmark::State &state, InputKey e) {
    const std::string &path = inputs.Set(e).Document.strPath;
    for (auto _ : Measured(state))
      if (!Check(state, WalkWithXmlTextReader(path).cElements > 0, "xmlTextReader read nothing")) break;
  });

  RegisterCaseFor(kRecordsFull, work::kCompiledQuery, side::kModern, mode,
                 [&inputs](benchmark::State &state, InputKey e) {
                   const std::string &path = inputs.Set(e).Large.strPath;
                   const size_t cExpected = CountWithLibxml2(path);
                   // The query is compiled once outside the loop; each iteration opens the file
                   // again and runs it.
                   const ornxml::XPath query(kQuery);
                   for (auto _ : Measured(state)) {
                     const ornxml::Document document = ornxml::Document::open(path);
                     // The cExpected > 0 test makes a query that matches nothing fail, so an empty
                     // result cannot pass as agreement.
                     if (!Check(state, query.select(document).size() == cExpected && cExpected > 0,
                                "the query found another number of elements"))
                       break;
                   }
                 });
#if ORNXML_HAVE_PUGIXML
  RegisterCaseFor(kRecordsFull, work::kCompiledQuery, side::kPugixml, mode,
                 [&inputs](benchmark::State &state, InputKey e) {
                   const std::string &path = inputs.Set(e).Large.strPath;
                   const size_t cExpected = CountWithLibxml2(path);
                   // pugixml's compiled query, built once and evaluated on each newly loaded
                   // document.
                   const pugi::xpath_query query(kQuery);
                   for (auto _ : Measured(state)) {
                     pugi::xml_document document;
                     if (!Check(state, static_cast<bool>(document.load_file(path.c_str())),
                                "load_file failed") ||
                         !Check(state, query.evaluate_node_set(document).size() == cExpected,
                                "the query found another number of elements"))
                       break;
                   }
                 });
#endif
#if ORNXML_HAVE_LIBXMLPP
  RegisterCaseFor(kRecordsFull, work::kCompiledQuery, side::kLibxmlpp, mode,
                 [&inputs](benchmark::State &state, InputKey e) {
                   const std::string &path = inputs.Set(e).Large.strPath;
                   const size_t cExpected = CountWithLibxml2(path);
                   for (auto _ : Measured(state)) {
                     // A new parser per iteration, so parsing the file is inside the timing, as in
                     // the other rows.
                     xmlpp::DomParser parser;
                     parser.parse_file(path);
                     if (!Check(state,
                                parser.get_document()->get_root_node()->find(kQuery).size() == cExpected,
                                "the query found another number of elements"))
                       break;
                   }
                 });
#endif
}

// The walk reads from the pipe that the generated document is written into. Success needs the pipe
// to finish and at least one element to be seen.
PeakCase ReaderPeakCase(Shape eShape, size_t cbDocument) {
  return {side::kModern, [eShape, cbDocument] {
            GeneratedPipe pipe(eShape, cbDocument);
            const WalkTally tally = WalkWithReader(pipe.Path());
            return pipe.Finish() && tally.cElements > 0;
          }};
}

// Same as the reader case, but walked by xmlTextReader over the same kind of pipe.
PeakCase XmlTextReaderPeakCase(Shape eShape, size_t cbDocument) {
  return {side::kLibxml2, [eShape, cbDocument] {
            GeneratedPipe pipe(eShape, cbDocument);
            const WalkTally tally = WalkWithXmlTextReader(pipe.Path());
            return pipe.Finish() && tally.cElements > 0;
          }};
}
