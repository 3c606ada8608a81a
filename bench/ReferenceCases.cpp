// libxml2 doing the same work by hand: the limit the library can approach.
#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchCases.h"
#include "GeneratedPipe.h"
#include "Libxml2Compat.h"
#include "OrnTextConversion.h"
#include "PeakMemory.h"
#include "UserConversion.h"

namespace {

// Converts a NUL-terminated UTF-8 string to UTF-16. A null pointer gives an empty string instead
// of reaching strlen.
std::u16string Wide(const xmlChar *pText) {
  if (pText == nullptr) return std::u16string();
  const char *text = reinterpret_cast<const char *>(pText);
  return Utf8ToWide(text, strlen(text));
}

// The element's text and that of its descendants, as wide text.
std::u16string ContentOf(xmlNodePtr pNode) {
  // xmlNodeGetContent returns a newly allocated copy of the concatenated text, which is converted
  // and then released with xmlFree.
  xmlChar *pContent = xmlNodeGetContent(pNode);
  std::u16string text = Wide(pContent);
  xmlFree(pContent);
  return text;
}

// cElements counts element starts only; cEvents counts every callback, including document start
// and end.
struct SaxCounts {
  size_t cElements = 0, cEvents = 0;
};

// The SAX user context is the SaxCounts passed to the parse.
SaxCounts *CountsOf(void *pContext) { return static_cast<SaxCounts *>(pContext); }

void CountStart(void *pContext, const xmlChar *, const xmlChar **) {
  ++CountsOf(pContext)->cElements;
  ++CountsOf(pContext)->cEvents;
}
// Used for document start and end, which share one callback.
void CountEvent(void *pContext) { ++CountsOf(pContext)->cEvents; }
// Also serves as the comment callback, since a comment callback takes the same arguments as an
// element end.
void CountEnd(void *pContext, const xmlChar *) { ++CountsOf(pContext)->cEvents; }
// Receives characters, ignorable whitespace and CDATA blocks alike.
void CountText(void *pContext, const xmlChar *, int) { ++CountsOf(pContext)->cEvents; }

// A SAX1 table (no namespace handling) with the given callbacks; document
// start and end share one.
xmlSAXHandler Sax1Table(startDocumentSAXFunc document, startElementSAXFunc start,
                        endElementSAXFunc end, charactersSAXFunc text, commentSAXFunc comment) {
  // Value-initialised, so every callback not set here is null and libxml2 does not call it.
  xmlSAXHandler table{};
  table.startDocument = document;
  table.endDocument = document;
  table.startElement = start;
  table.endElement = end;
  table.characters = text;
  // Whitespace and CDATA go to the text callback, so they are counted or converted like ordinary
  // text.
  table.ignorableWhitespace = text;
  table.comment = comment;
  table.cdataBlock = text;
  // Marks the table as SAX1: a value of 1 rather than the SAX2 magic means element callbacks
  // receive plain names and a flat attribute array.
  table.initialized = 1;
  return table;
}

// What a user of libxml2's SAX1 writes to hand UTF-16 on: every name, value
// and text converted into strings of its own, an element's attributes
// collected as pairs.
struct Utf16Collector {
  // Counted the same way as SaxCounts, so the converting row can check its element count against
  // the plain pass.
  SaxCounts counts;
  // Rebuilt for each element. Clearing instead of replacing keeps the vector's capacity across
  // elements.
  std::vector<std::pair<std::u16string, std::u16string>> attributes;
  // Holds only the latest text or comment, because each event overwrites it.
  std::u16string text;
};

Utf16Collector *CollectorOf(void *pContext) { return static_cast<Utf16Collector *>(pContext); }

const char *Chars(const xmlChar *pText) { return reinterpret_cast<const char *>(pText); }

// SAX1 passes attributes as a null-terminated array of name and value pairs. For one attribute
// id="7" the array is {"id", "7", null}, and the loop runs once with i = 0.
void ConvertStart(void *pContext, const xmlChar *pName, const xmlChar **ppAttributes) {
  Utf16Collector &collector = *CollectorOf(pContext);
  std::u16string name = UserUtf16(Chars(pName));
  benchmark::DoNotOptimize(name.data());
  collector.attributes.clear();
  // The null check on ppAttributes covers elements whose attribute array is absent.
  for (size_t i = 0; ppAttributes != nullptr && ppAttributes[i] != nullptr; i += 2)
    collector.attributes.emplace_back(UserUtf16(Chars(ppAttributes[i])),
                                      UserUtf16(Chars(ppAttributes[i + 1])));
  ++collector.counts.cElements;
  ++collector.counts.cEvents;
}
// The closing name is converted as well, and its storage goes to the optimiser barrier.
void ConvertEnd(void *pContext, const xmlChar *pName) {
  std::u16string name = UserUtf16(Chars(pName));
  benchmark::DoNotOptimize(name.data());
  ++CollectorOf(pContext)->counts.cEvents;
}
void ConvertText(void *pContext, const xmlChar *pText, int cbText) {
  // Text arrives with a byte count and is not NUL-terminated, so the length is passed. A text that
  // comes in several chunks is converted chunk by chunk.
  CollectorOf(pContext)->text = UserUtf16(Chars(pText), static_cast<size_t>(cbText));
  ++CollectorOf(pContext)->counts.cEvents;
}
void ConvertComment(void *pContext, const xmlChar *pText) {
  // A comment is NUL-terminated, so no length is passed.
  CollectorOf(pContext)->text = UserUtf16(Chars(pText));
  ++CollectorOf(pContext)->counts.cEvents;
}
void CountCollected(void *pContext) { ++CollectorOf(pContext)->counts.cEvents; }

// The cheapest SAX1 pass, where callbacks only count. bParsed reports whether
// ParseFileIntoSaxTable succeeded, and the counts are returned either way.
SaxCounts CountWithSax1(const std::string &strPath, bool &bParsed) {
  xmlSAXHandler table = Sax1Table(CountEvent, CountStart, CountEnd, CountText, CountEnd);
  SaxCounts counts;
  bParsed = ParseFileIntoSaxTable(&table, &counts, strPath.c_str());
  return counts;
}

// The converting pass over the same file. The collector lives on this stack frame only for the
// parse.
SaxCounts ConvertWithSax1(const std::string &strPath, bool &bParsed) {
  xmlSAXHandler table =
      Sax1Table(CountCollected, ConvertStart, ConvertEnd, ConvertText, ConvertComment);
  Utf16Collector collector;
  bParsed = ParseFileIntoSaxTable(&table, &collector, strPath.c_str());
  return collector.counts;
}

// Returns the first element child whose name matches with case ignored, or null. Text and other
// nodes are skipped.
xmlNodePtr FirstChildElementNamed(xmlNodePtr pParent, const xmlChar *pName) {
  for (xmlNodePtr pNode = pParent->children; pNode != nullptr; pNode = pNode->next)
    if (pNode->type == XML_ELEMENT_NODE && xmlStrcasecmp(pNode->name, pName) == 0) return pNode;
  return nullptr;
}

// Slash path from the root, case ignored, as an application would write it.
xmlNodePtr WalkSlashPath(xmlDocPtr pDocument, const std::string &strPath) {
  // Null until the first token is read, which is matched against the root element instead of a
  // child.
  xmlNodePtr pNode = nullptr;
  size_t start = 0;
  std::string token;
  // The <= lets the last token after the final slash be processed. For "a/b": token "a" matches
  // the root and start becomes 2; token "b" runs to the end (slash = 3), start becomes 4 and the
  // loop ends.
  while (start <= strPath.size()) {
    size_t slash = strPath.find('/', start);
    if (slash == std::string::npos) slash = strPath.size();
    // An empty path, a leading or doubled slash, or a trailing slash produces an empty token. An
    // empty token matches no element, so the walk returns null.
    token.assign(strPath, start, slash - start);
    const auto *pName = reinterpret_cast<const xmlChar *>(token.c_str());
    if (pNode == nullptr) {
      pNode = xmlDocGetRootElement(pDocument);
      if (pNode == nullptr || xmlStrcasecmp(pNode->name, pName) != 0) return nullptr;
    } else if ((pNode = FirstChildElementNamed(pNode, pName)) == nullptr) {
      return nullptr;
    }
    start = slash + 1;
  }
  return pNode;
}

// Evaluates the expression in a fresh context and returns the first element node of a node-set
// result. Other result types, an empty set or a set with no element give null.
xmlNodePtr EvaluateToElement(xmlDocPtr pDocument, const std::string &strExpression) {
  xmlXPathContextPtr pContext = xmlXPathNewContext(pDocument);
  if (pContext == nullptr) return nullptr;
  xmlXPathObjectPtr pResult =
      xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(strExpression.c_str()), pContext);
  xmlNodePtr pElement = nullptr;
  if (pResult != nullptr && pResult->type == XPATH_NODESET && pResult->nodesetval != nullptr)
    for (int i = 0; i < pResult->nodesetval->nodeNr && pElement == nullptr; ++i)
      if (pResult->nodesetval->nodeTab[i]->type == XML_ELEMENT_NODE)
        pElement = pResult->nodesetval->nodeTab[i];
  // The returned node belongs to the document, so it stays valid after the result and context are
  // freed.
  xmlXPathFreeObject(pResult);
  xmlXPathFreeContext(pContext);
  return pElement;
}

struct WideAttribute {
  std::u16string name, value;
};
// An element's name and attributes converted to UTF-16; the element-list row produces one per
// child of the root.
struct WideElement {
  std::u16string name;
  std::vector<WideAttribute> attributes;
};

// Lists only element children, in document order. Each attribute's value is taken from its first
// child node's content, or is empty when the attribute has no children.
std::vector<WideElement> ListChildren(xmlNodePtr pParent) {
  std::vector<WideElement> list;
  for (xmlNodePtr pNode = pParent->children; pNode != nullptr; pNode = pNode->next) {
    if (pNode->type != XML_ELEMENT_NODE) continue;
    WideElement element{Wide(pNode->name), {}};
    for (xmlAttrPtr pAttr = pNode->properties; pAttr != nullptr; pAttr = pAttr->next)
      element.attributes.push_back(
          {Wide(pAttr->name), Wide(pAttr->children != nullptr ? pAttr->children->content : nullptr)});
    list.push_back(std::move(element));
  }
  return list;
}

// Holds a document parsed for a lookup case.
class ParsedFile {
 public:
  // The document is null when parsing fails, and every caller checks Get() before use.
  explicit ParsedFile(const std::string &strPath) : m_pDocument(xmlParseFile(strPath.c_str())) {}
  ~ParsedFile() { xmlFreeDoc(m_pDocument); }
  // Copying is deleted because the destructor frees the document, and two owners would free it
  // twice.
  ParsedFile(const ParsedFile &) = delete;
  ParsedFile &operator=(const ParsedFile &) = delete;
  xmlDocPtr Get() const { return m_pDocument; }

 private:
  xmlDocPtr m_pDocument;
};

// Parses the file and verifies once, outside the timing, that the slash walk reaches an element
// whose text equals the expected text. The timed loop then repeats only the walk and the content
// read.
void SlashLookupLoop(benchmark::State &state, const InputFile &file, const std::string &strPath,
                     const std::u16string &expected) {
  ParsedFile document(file.strPath);
  if (!Check(state, document.Get() != nullptr, "xmlParseFile failed")) return;
  xmlNodePtr pFound = WalkSlashPath(document.Get(), strPath);
  if (!Check(state, pFound != nullptr && ContentOf(pFound) == expected, "the walk found another text"))
    return;
  for (auto _ : Measured(state)) {
    // The document does not change between iterations, so the walk finds the element checked above
    // each time.
    std::u16string text = ContentOf(WalkSlashPath(document.Get(), strPath));
    benchmark::DoNotOptimize(text);
  }
}

// Same shape as the slash loop, with an XPath evaluation in place of the walk.
void XPathLookupLoop(benchmark::State &state, const InputFile &file,
                     const std::string &strExpression, const std::u16string &expected) {
  ParsedFile document(file.strPath);
  if (!Check(state, document.Get() != nullptr, "xmlParseFile failed")) return;
  xmlNodePtr pFound = EvaluateToElement(document.Get(), strExpression);
  if (!Check(state, pFound != nullptr && ContentOf(pFound) == expected,
             "the expression found another text"))
    return;
  for (auto _ : Measured(state)) {
    std::u16string text = ContentOf(EvaluateToElement(document.Get(), strExpression));
    benchmark::DoNotOptimize(text);
  }
}

// Parses once, then times repeated saves to the set's reference target. With bFlush, each save is
// also forced to disk with fsync.
void SaveLoop(benchmark::State &state, const InputSet &set, bool bFlush) {
  ParsedFile document(set.Document.strPath);
  if (!Check(state, document.Get() != nullptr, "xmlParseFile failed")) return;
  const char *target = set.ReferenceSaveTarget.strPath.c_str();
  for (auto _ : Measured(state)) {
    // xmlSaveFormatFile returns the bytes written or -1, so any failure or an empty write fails
    // the case. A format of 0 adds no indentation.
    if (!Check(state, xmlSaveFormatFile(target, document.Get(), 0) > 0, "xmlSaveFormatFile failed"))
      break;
    if (bFlush) {
      // The file is reopened after xmlSaveFormatFile has closed it, only so that it can be passed
      // to fsync.
      const int fd = open(target, O_WRONLY | O_CLOEXEC);
      if (!Check(state, fd >= 0 && fsync(fd) == 0, "fsync failed")) break;
      close(fd);
    }
  }
}

// Visits every node below pParent as a handle walk does: each node's kind,
// an element's name and another node's content; counts the nodes and adds
// up the lengths in cbSeen.
size_t WalkPointers(xmlNodePtr pParent, size_t &cbSeen) {
  // Counts each node below pParent once, but not pParent itself. For <r><a>x</a></r> walked from
  // r, it counts a and its text x, giving 2, and cbSeen grows by 2.
  size_t cNodes = 0;
  for (xmlNodePtr pNode = pParent->children; pNode != nullptr; pNode = pNode->next) {
    ++cNodes;
    switch (pNode->type) {
      case XML_ELEMENT_NODE:
        cbSeen += strlen(Chars(pNode->name));
        // Recursion adds the element's descendants, so the recursion depth equals the tree depth.
        cNodes += WalkPointers(pNode, cbSeen);
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        if (pNode->content != nullptr) cbSeen += strlen(Chars(pNode->content));
        break;
      default:  // other nodes have no such content
        break;
    }
  }
  return cNodes;
}

// The building case's tree, by libxml2's own calls, in a document with a
// dictionary for its names as a parsed one has.
xmlDocPtr BuildWithLibxml2(const BuildValues &values) {
  // Each item gets id and name attributes from values at the same index, so values.ids and
  // values.names must be the same length.
  xmlDocPtr pDocument = xmlNewDoc(BAD_CAST "1.0");
  // With a dictionary, libxml2 interns the element names in it as a parser does, and xmlFreeDoc
  // releases it with the document.
  pDocument->dict = xmlDictCreate();
  xmlNodePtr pRoot = xmlNewDocNode(pDocument, nullptr, BAD_CAST "items", nullptr);
  xmlDocSetRootElement(pDocument, pRoot);
  for (size_t i = 0; i < values.ids.size(); ++i) {
    xmlNodePtr pItem = xmlNewChild(pRoot, nullptr, BAD_CAST "item", nullptr);
    xmlNewProp(pItem, BAD_CAST "id", BAD_CAST values.ids[i].c_str());
    xmlNewProp(pItem, BAD_CAST "name", BAD_CAST values.names[i].c_str());
  }
  return pDocument;
}

}  // namespace

// Ids and names are numbered from 1. For cElements = 2, ids are "1" and "2" and names are "item
// number 1" and "item number 2"; 0 gives empty lists.
BuildValues MakeBuildValues(size_t cElements) {
  BuildValues values;
  for (size_t i = 1; i <= cElements; ++i) {
    values.ids.push_back(std::to_string(i));
    values.names.push_back("item number " + std::to_string(i));
  }
  return values;
}

// Gives the expected node count for the walk row from a separate parse. A failed parse gives 0,
// and the root element itself is not counted.
size_t CountNodesWithLibxml2(const std::string &strPath) {
  xmlDocPtr pDocument = xmlParseFile(strPath.c_str());
  size_t cbSeen = 0;
  const size_t cNodes = pDocument != nullptr ? WalkPointers(xmlDocGetRootElement(pDocument), cbSeen) : 0;
  xmlFreeDoc(pDocument);
  return cNodes;
}

namespace {

void RegisterTreeCases(BenchInputs &inputs, const RunMode &mode) {
  RegisterCaseFor(kRecordsFull, work::kBuild, side::kLibxml2, mode, [&inputs](benchmark::State &state, InputKey e) {
    // Values are made once, outside the timing, so the loop measures only building and freeing the
    // tree.
    const BuildValues values = MakeBuildValues(inputs.Set(e).cBuiltElements);
    for (auto _ : Measured(state)) {
      xmlDocPtr pDocument = BuildWithLibxml2(values);
      // The count is taken before the free, and the check fails if the root lacks any item.
      const bool bBuilt = xmlChildElementCount(xmlDocGetRootElement(pDocument)) == values.ids.size();
      xmlFreeDoc(pDocument);
      if (!Check(state, bBuilt, "the tree lacks elements")) break;
    }
  });

  RegisterCaseAt(InputSize::kFull, work::kWalk, side::kLibxml2, mode, [&inputs](benchmark::State &state, InputKey e) {
    const std::string &path = inputs.Set(e).Large.strPath;
    xmlDocPtr pDocument = xmlParseFile(path.c_str());
    if (!Check(state, pDocument != nullptr, "xmlParseFile failed")) return;
    // Parsed a second time from the file, so the timed walk must match a count taken from an
    // independent tree.
    const size_t cExpected = CountNodesWithLibxml2(path);
    for (auto _ : Measured(state)) {
      size_t cbSeen = 0;
      const size_t cNodes = WalkPointers(xmlDocGetRootElement(pDocument), cbSeen);
      benchmark::DoNotOptimize(cbSeen);
      if (!Check(state, cNodes == cExpected, "the walk missed nodes")) break;
    }
    // Reached when the loop ends normally or a failed check breaks it. The early return above
    // happens only when there is no document.
    xmlFreeDoc(pDocument);
  });
}

}  // namespace

// A parse failure is not reported; the result is however many elements were seen before it.
size_t CountElementsWithLibxml2(const std::string &strPath) {
  bool bParsed = false;
  return CountWithSax1(strPath, bParsed).cElements;
}

void RegisterReferenceCases(BenchInputs &inputs, const RunMode &mode) {
  const char *libxml2 = side::kLibxml2;
  RegisterTreeCases(inputs, mode);
  // Each iteration parses and frees a whole document, so both are timed.
  RegisterCase(work::kOpenFile, libxml2, mode, [&inputs](benchmark::State &state, InputKey e) {
    const char *path = inputs.Set(e).Document.strPath.c_str();
    for (auto _ : Measured(state)) {
      xmlDocPtr pDocument = xmlParseFile(path);
      if (!Check(state, pDocument != nullptr, "xmlParseFile failed")) break;
      xmlFreeDoc(pDocument);
    }
  });

  RegisterCase(work::kParseMemory, libxml2, mode, [&inputs](benchmark::State &state, InputKey e) {
    const std::string &bytes = inputs.DocumentBytes(e);
    // xmlReadMemory takes an int size, so the byte count is narrowed once here.
    const int cb = static_cast<int>(bytes.size());
    for (auto _ : Measured(state)) {
      // The encoding is fixed to UTF-8 and no parser options are set.
      xmlDocPtr pDocument = xmlReadMemory(bytes.data(), cb, nullptr, "UTF-8", 0);
      if (!Check(state, pDocument != nullptr, "xmlReadMemory failed")) break;
      xmlFreeDoc(pDocument);
    }
  });

  RegisterCase(work::kStream, libxml2, mode, [&inputs](benchmark::State &state, InputKey e) {
    const std::string &path = inputs.Set(e).Document.strPath;
    for (auto _ : Measured(state)) {
      bool bParsed = false;
      // The counts go to the optimiser barrier so the pass is not discarded; only bParsed is
      // checked.
      benchmark::DoNotOptimize(CountWithSax1(path, bParsed));
      if (!Check(state, bParsed, "the SAX1 parse failed")) break;
    }
  });

  RegisterCase(work::kStream, side::kLibxml2Utf16, mode,
               [&inputs](benchmark::State &state, InputKey e) {
                 const std::string &path = inputs.Set(e).Document.strPath;
                 // The plain SAX1 element count, taken before timing, is the target every
                 // converting pass must reach.
                 const size_t cExpected = CountElementsWithLibxml2(path);
                 for (auto _ : Measured(state)) {
                   bool bParsed = false;
                   const SaxCounts counts = ConvertWithSax1(path, bParsed);
                   if (!Check(state, bParsed && counts.cElements == cExpected,
                              "the converting SAX1 parse failed"))
                     break;
                 }
               });

  RegisterCase(work::kSlashWide, libxml2, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    SlashLookupLoop(state, set.Wide, set.strWideLastPath, set.wWideLastText);
  });
  RegisterCase(work::kSlashDeep, libxml2, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    SlashLookupLoop(state, set.Deep, set.strDeepPath, set.wDeepText);
  });
  RegisterCase(work::kXPathWide, libxml2, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    XPathLookupLoop(state, set.Wide, set.strWideExpression, set.wWideLastText);
  });
  RegisterCase(work::kXPathDeep, libxml2, mode, [&inputs](benchmark::State &state, InputKey e) {
    const InputSet &set = inputs.Set(e);
    XPathLookupLoop(state, set.Deep, set.strDeepExpression, set.wDeepText);
  });

  RegisterCase(work::kReadElementList, libxml2, mode,
               [&inputs](benchmark::State &state, InputKey e) {
                 const InputSet &set = inputs.Set(e);
                 // Parses the wide document once. Each timed pass converts every child of the root
                 // and must list exactly set.cWideChildren of them.
                 ParsedFile document(set.Wide.strPath);
                 if (!Check(state, document.Get() != nullptr, "xmlParseFile failed")) return;
                 xmlNodePtr pRoot = xmlDocGetRootElement(document.Get());
                 for (auto _ : Measured(state)) {
                   std::vector<WideElement> list = ListChildren(pRoot);
                   if (!Check(state, list.size() == set.cWideChildren, "the loop listed too few"))
                     break;
                 }
               });

  RegisterCase(work::kSave, libxml2, mode, [&inputs](benchmark::State &state, InputKey e) {
    SaveLoop(state, inputs.Set(e), false);
  });
  // The same save loop with an fsync after each save, reported as its own side.
  RegisterCase(work::kSave, side::kLibxml2Fsync, mode,
               [&inputs](benchmark::State &state, InputKey e) { SaveLoop(state, inputs.Set(e), true); });
}

PeakCase ReferencePeakCase(const std::string &strPath) {
  // The parsed document is never freed, so it stays resident until the child process ends and
  // counts toward its peak.
  return {side::kLibxml2, [strPath] { return xmlParseFile(strPath.c_str()) != nullptr; }};
}

// libxml2's SAX1 counting pass over a document arriving through a pipe. Finish is always called,
// and the case succeeds only if it, the parse and the element count all succeed.
PeakCase ReferenceStreamPeakCase(Shape eShape, size_t cbDocument) {
  return {side::kLibxml2, [eShape, cbDocument] {
            GeneratedPipe pipe(eShape, cbDocument);
            bool bParsed = false;
            const SaxCounts counts = CountWithSax1(pipe.Path(), bParsed);
            return pipe.Finish() && bParsed && counts.cElements > 0;
          }};
}
