// pugixml and Xerces-C on the parse and stream rows, for context. Each is
// built only when its package was found.
#include "BenchCases.h"
#include "PeakMemory.h"
#include "UserConversion.h"

#if ORNXML_HAVE_PUGIXML
#include <pugixml.hpp>
#endif
#if ORNXML_HAVE_XERCES
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#endif

#include <memory>

namespace {

#if ORNXML_HAVE_PUGIXML
// Reads every name, value and text of the tree, as the streaming handler gets
// them, into UTF-16 strings; returns the number of elements.
class ConvertingWalker : public pugi::xml_tree_walker {
 public:
  // Counts element nodes only. The stream row compares this with libxml2's SAX1 element count of
  // the same file, to show the walk saw the whole tree.
  size_t m_cElements = 0;
  // traverse calls this for each node below the document, so the document node itself is never
  // converted.
  bool for_each(pugi::xml_node &node) override {
    if (node.type() == pugi::node_element) {
      ++m_cElements;
      // An element contributes its name and each attribute's name and value, each converted into a
      // fresh UTF-16 string.
      Keep(UserUtf16(node.name()));
      for (const pugi::xml_attribute &attribute : node.attributes()) {
        Keep(UserUtf16(attribute.name()));
        Keep(UserUtf16(attribute.value()));
      }
    } else {
      // Text, comments and other non-element nodes contribute their value. With the stream row's
      // flags this includes comments and whitespace-only text.
      Keep(UserUtf16(node.value()));
    }
    // Returning false would stop traverse early and make it report failure.
    return true;
  }

 private:
  // Hands the string's storage to the benchmark's barrier so the conversion cannot be dropped as
  // dead work.
  static void Keep(const std::u16string &text) { benchmark::DoNotOptimize(text.data()); }
};

void RegisterPugixml(BenchInputs &inputs, const RunMode &mode) {
  RegisterCase(work::kOpenFile, side::kPugixml, mode, [&inputs](benchmark::State &state, InputKey e) {
    // The pointer refers into the input set, which outlives the registered case, so it stays valid
    // across iterations.
    const char *path = inputs.Set(e).Document.strPath.c_str();
    for (auto _ : Measured(state)) {
      // A new document each iteration, destroyed at the end of its body, so the timing includes
      // freeing the tree.
      pugi::xml_document document;
      if (!Check(state, static_cast<bool>(document.load_file(path)), "load_file failed")) break;
    }
  });
  RegisterCase(work::kParseMemory, side::kPugixml, mode,
               [&inputs](benchmark::State &state, InputKey e) {
                 const std::u16string &text = inputs.DocumentText(e);
                 for (auto _ : Measured(state)) {
                   pugi::xml_document document;
                   // The size is given in bytes, two per UTF-16 unit. The encoding is fixed to
                   // little-endian UTF-16, so pugixml converts it rather than detecting it.
                   if (!Check(state,
                              static_cast<bool>(document.load_buffer(
                                  text.data(), text.size() * sizeof(char16_t),
                                  pugi::parse_default, pugi::encoding_utf16_le)),
                              "load_buffer failed"))
                     break;
                 }
               });
  // The tree with everything a streaming handler sees: comments and blank text.
  RegisterCase(work::kStream, side::kPugixml, mode, [&inputs](benchmark::State &state, InputKey e) {
    const std::string &path = inputs.Set(e).Document.strPath;
    // The expected element count is taken once, outside the measured loop.
    const size_t cExpected = CountElementsWithLibxml2(path);
    for (auto _ : Measured(state)) {
      pugi::xml_document document;
      ConvertingWalker walker;
      // Passes only if the load succeeded, the walk ran to the end and it counted exactly as many
      // elements as libxml2.
      if (!Check(state,
                 document.load_file(path.c_str(),
                                    pugi::parse_default | pugi::parse_comments | pugi::parse_ws_pcdata) &&
                     document.traverse(walker) && walker.m_cElements == cExpected,
                 "pugixml load_file and walk failed"))
        break;
    }
  });
}
#endif

#if ORNXML_HAVE_XERCES
using namespace xercesc;

// A document parser that reads what it is given and nothing more.
std::unique_ptr<XercesDOMParser> NewDomParser() {
  // Validation, namespaces, schema and external DTD loading are all turned off, so the parser does
  // no work beyond reading the document.
  auto parser = std::make_unique<XercesDOMParser>();
  parser->setValidationScheme(XercesDOMParser::Val_Never);
  parser->setDoNamespaces(false);
  parser->setDoSchema(false);
  parser->setLoadExternalDTD(false);
  return parser;
}

class CountingSax2Handler : public DefaultHandler {
 public:
  // Counts element starts, element ends and character chunks. The stream row only requires the
  // total to be above zero.
  size_t m_cEvents = 0;
  void startElement(const XMLCh *, const XMLCh *, const XMLCh *, const Attributes &) override {
    ++m_cEvents;
  }
  void endElement(const XMLCh *, const XMLCh *, const XMLCh *) override { ++m_cEvents; }
  void characters(const XMLCh *, const XMLSize_t) override { ++m_cEvents; }
  void comment(const XMLCh *, const XMLSize_t) override { ++m_cEvents; }
};

void RegisterXerces(BenchInputs &inputs, const RunMode &mode) {
  // Xerces must be initialised before any parser or reader below is created.
  XMLPlatformUtils::Initialize();
  RegisterCase(work::kOpenFile, side::kXerces, mode, [&inputs](benchmark::State &state, InputKey e) {
    const char *path = inputs.Set(e).Document.strPath.c_str();
    // One parser serves every iteration of the loop.
    auto parser = NewDomParser();
    for (auto _ : Measured(state)) {
      parser->parse(path);
      if (!Check(state, parser->getErrorCount() == 0, "XercesDOMParser failed")) break;
      // The parser keeps each document it built. Releasing them here stops memory from growing
      // over iterations and puts the freeing inside the timing.
      parser->resetDocumentPool();
    }
  });
  RegisterCase(work::kParseMemory, side::kXerces, mode,
               [&inputs](benchmark::State &state, InputKey e) {
                 const std::u16string &text = inputs.DocumentText(e);
                 auto parser = NewDomParser();
                 for (auto _ : Measured(state)) {
                   // The source reads the string's bytes in place. The size is in bytes, two per
                   // UTF-16 unit, and "memory" only names the source.
                   MemBufInputSource source(reinterpret_cast<const XMLByte *>(text.data()),
                                            text.size() * sizeof(char16_t), "memory");
                   // Fixes the encoding so Xerces does not have to detect it from the bytes.
                   source.setEncoding(u"UTF-16LE");
                   parser->parse(source);
                   if (!Check(state, parser->getErrorCount() == 0, "XercesDOMParser failed")) break;
                   parser->resetDocumentPool();
                 }
               });
  RegisterCase(work::kStream, side::kXerces, mode, [&inputs](benchmark::State &state, InputKey e) {
    const char *path = inputs.Set(e).Document.strPath.c_str();
    // The reader is created and configured once; only its handlers change per iteration.
    std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    for (auto _ : Measured(state)) {
      CountingSax2Handler handler;
      // A fresh handler each iteration starts its count at zero. It must be set again each time
      // because the previous one went out of scope.
      reader->setContentHandler(&handler);
      reader->setErrorHandler(&handler);
      reader->parse(path);
      // Only the reader's error count and a non-zero event count are checked, not a match with
      // libxml2.
      if (!Check(state, reader->getErrorCount() == 0 && handler.m_cEvents > 0, "SAX2 parse failed"))
        break;
    }
  });
}
#endif

}  // namespace

// The arguments are unused when neither package was found and both blocks compile away.
void RegisterPeerCases([[maybe_unused]] BenchInputs &inputs, [[maybe_unused]] const RunMode &mode) {
#if ORNXML_HAVE_PUGIXML
  RegisterPugixml(inputs, mode);
#endif
#if ORNXML_HAVE_XERCES
  RegisterXerces(inputs, mode);
#endif
}

std::vector<PeakCase> PeerPeakCases([[maybe_unused]] const std::string &strPath) {
  std::vector<PeakCase> cases;
#if ORNXML_HAVE_PUGIXML
  // strPath is captured by value because the work runs later, in the child process.
  cases.push_back({side::kPugixml, [strPath] {
                     auto *pDocument = new pugi::xml_document;  // ends with the child process
                     return static_cast<bool>(pDocument->load_file(strPath.c_str()));
                   }});
  // Keeps whitespace-only text, comments, processing instructions and the doctype as nodes, which
  // pugixml's default flags leave out, so this tree holds more node kinds than the plain pugixml
  // case.
  cases.push_back({side::kPugixmlAsTypeZero, [strPath] {
                     auto *pDocument = new pugi::xml_document;  // ends with the child process
                     return static_cast<bool>(pDocument->load_file(
                         strPath.c_str(), pugi::parse_default | pugi::parse_ws_pcdata |
                                              pugi::parse_comments | pugi::parse_pi |
                                              pugi::parse_doctype));
                   }});
#endif
#if ORNXML_HAVE_XERCES
  cases.push_back({side::kXerces, [strPath] {
                     // Initialised inside the child, which runs the work in a process of its own.
                     XMLPlatformUtils::Initialize();
                     XercesDOMParser *pParser = NewDomParser().release();  // ends with the child
                     pParser->parse(strPath.c_str());
                     // The result depends only on the parser's error count. The parser and its
                     // document are never freed.
                     return pParser->getErrorCount() == 0;
                   }});
#endif
  return cases;
}
