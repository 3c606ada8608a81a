#include "DtdValidation.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/globals.h>
#include <libxml/valid.h>
#include <libxml/xmlerror.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "ExitStatus.h"
#include "Libxml2Compat.h"
#include "Libxml2Errors.h"
#include "ToolDocument.h"
#include "XmlHolders.h"

namespace ornxml::tool {

#if ORNXML_CHECKS_DTD_WHILE_STREAMING
namespace {

// What one validating parse knows beside libxml2's parser context.
struct StreamState {
  xmlParserCtxtPtr pContext = nullptr;  // the document's own parse, not an entity's
  XmlDtdHolder dtd;                        // until the document takes it
  bool bNeedsTree = false;
  std::string name;
  std::vector<ornxml::Diagnostic> violations;
  // libxml2 names an undeclared element when it starts and again when it
  // ends: each violation is reported once.
  std::set<std::pair<int, std::string>> reported;
  std::optional<ornxml::Diagnostic> fatal;
};

StreamState &StateOf(void *pContext) {
  return *static_cast<StreamState *>(static_cast<xmlParserCtxtPtr>(pContext)->_private);
}

// The element's name as the DTD declares it: prefix:local.
std::string QualifiedName(const xmlChar *pLocalName, const xmlChar *pPrefix) {
  const std::string local = reinterpret_cast<const char *>(pLocalName);
  return pPrefix == nullptr ? local : reinterpret_cast<const char *>(pPrefix) + (":" + local);
}

const xmlChar *Xml(const std::string &text) { return reinterpret_cast<const xmlChar *>(text.c_str()); }

bool DeclaresEntities(const xmlDtd *pDtd) { return pDtd != nullptr && pDtd->entities != nullptr; }

bool DeclaresAnything(const xmlDtd *pDtd) {
  return pDtd != nullptr && (pDtd->entities != nullptr || pDtd->pentities != nullptr || pDtd->elements != nullptr ||
                             pDtd->attributes != nullptr || pDtd->notations != nullptr);
}

// Before the root element: the document's own DOCTYPE gives way to the
// given DTD, as its external subset, and to an empty internal one named for
// the root, which turns libxml2's checks of attributes on. A DOCTYPE that
// declares anything shaped the parse: such a document is checked as a tree.
bool TakeDtd(xmlDocPtr pDocument, const std::string &root, StreamState &state) {
  if (DeclaresAnything(pDocument->intSubset)) return false;
  if (const xmlDtdPtr pOwn = pDocument->intSubset) {
    xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(pOwn));
    pDocument->intSubset = nullptr;
    xmlFreeDtd(pOwn);
  }
  xmlCreateIntSubset(pDocument, Xml(root), nullptr, nullptr);
  pDocument->extSubset = state.dtd.release();
  return true;
}

// The document's own external DTD is never read: only the DTD given is
// checked against.
void IgnoreExternalSubset(void *, const xmlChar *, const xmlChar *, const xmlChar *) {}

// Validates each element as it starts.
void OnStartElement(void *pContext, const xmlChar *pLocalName, const xmlChar *pPrefix, const xmlChar *pUri,
                    int nNamespaces, const xmlChar **ppNamespaces, int nAttributes, int nDefaulted,
                    const xmlChar **ppAttributes) {
  StreamState &state = StateOf(pContext);
  const auto pParse = static_cast<xmlParserCtxtPtr>(pContext);
  const bool bOwnParse = pParse == state.pContext;
  const std::string qualified = QualifiedName(pLocalName, pPrefix);
  if (bOwnParse && state.dtd && !TakeDtd(pParse->myDoc, qualified, state)) {
    state.bNeedsTree = true;
    xmlStopParser(pParse);
    return;
  }
  xmlSAX2StartElementNs(pContext, pLocalName, pPrefix, pUri, nNamespaces, ppNamespaces, nAttributes, nDefaulted,
                        ppAttributes);
  if (bOwnParse && pParse->node != nullptr)
    pParse->valid &= xmlValidatePushElement(&pParse->vctxt, pParse->myDoc, pParse->node, Xml(qualified));
}

// Checks the element's content as a whole, then frees it and whatever came
// before it in its parent: the content model was followed child by child.
void OnEndElement(void *pContext, const xmlChar *pLocalName, const xmlChar *pPrefix, const xmlChar *pUri) {
  const auto pParse = static_cast<xmlParserCtxtPtr>(pContext);
  const xmlNodePtr pEnded = pParse->node;
  xmlSAX2EndElementNs(pContext, pLocalName, pPrefix, pUri);
  if (pParse != StateOf(pContext).pContext || pEnded == nullptr) return;
  pParse->valid &= xmlValidatePopElement(&pParse->vctxt, pParse->myDoc, pEnded,
                                         Xml(QualifiedName(pLocalName, pPrefix)));
  const xmlNodePtr pParent = pParse->node;
  if (pParent == nullptr) return;  // the root stays with the document
  while (pParent->children != nullptr) {
    const xmlNodePtr pChild = pParent->children;
    xmlUnlinkNode(pChild);
    xmlFreeNode(pChild);
  }
}

// Text reaches libxml2's tree through Sax2, and the content model of the
// open element.
template <void (*Sax2)(void *, const xmlChar *, int)>
void OnText(void *pContext, const xmlChar *pText, int cbText) {
  Sax2(pContext, pText, cbText);
  const auto pParse = static_cast<xmlParserCtxtPtr>(pContext);
  if (pParse == StateOf(pContext).pContext && pParse->node != nullptr)
    pParse->valid &= xmlValidatePushCData(&pParse->vctxt, pText, cbText);
}

// Keeps the first error that is not a violation.
void KeepFatal(StreamState &state, const xmlError &error) {
  if (!state.fatal) state.fatal = ornxml::Diagnostic{error.file != nullptr ? error.file : "", error.line,
                                                     error.int2, MessageOf(error)};
}

// A violation names the line of the element it is about, as a check of the
// whole tree does; any other error makes the document (or DTD) unreadable.
void OnError(void *pState, XmlErrorRecord pError) {
  auto &state = *static_cast<StreamState *>(pState);
  if (pError == nullptr || pError->level < XML_ERR_ERROR) return;
  if (pError->domain != XML_FROM_VALID) return KeepFatal(state, *pError);
  const auto *pNode = static_cast<const xmlNode *>(pError->node);
  const bool bOnElement = pNode != nullptr && pNode->type == XML_ELEMENT_NODE;
  const int line = bOnElement ? static_cast<int>(pNode->line) : pError->line;
  std::string message = MessageOf(*pError);
  if (state.reported.emplace(line, message).second)
    state.violations.push_back({state.name, line, 0, std::move(message)});
}

xmlSAXHandler ValidatingHandler() {
  xmlSAXHandler handler{};
  xmlSAXVersion(&handler, 2);
  handler.externalSubset = IgnoreExternalSubset;
  handler.startElementNs = OnStartElement;
  handler.endElementNs = OnEndElement;
  handler.characters = OnText<xmlSAX2Characters>;
  handler.ignorableWhitespace = OnText<xmlSAX2Characters>;
  handler.cdataBlock = OnText<xmlSAX2CDataBlock>;
  return handler;
}

// The DTD file, read as a whole-tree check reads it; throws CommandFailure
// with libxml2's reason when it holds no DTD.
XmlDtdHolder LoadDtd(const std::string &strDtd, StreamState &state) {
  const int fd = open(strDtd.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw CommandFailure{EXIT_CANNOT_RUN, strDtd + ": " + strerror(errno)};
  close(fd);
  const XmlCharHolder name(DtdNameForFile(Xml(strDtd)));
  XmlDtdHolder dtd(name ? xmlParseDTD(nullptr, name.get()) : nullptr);
  if (!dtd) {
    const std::string reason = state.fatal ? state.fatal->message : "no DTD could be loaded from the file";
    throw CommandFailure{EXIT_CANNOT_RUN, strDtd + ": cannot load it (" + reason + ")"};
  }
  state.fatal.reset();
  state.violations.clear();
  state.reported.clear();
  return dtd;
}

// Frees the parse with its document and, as libxml2's own pull reader does,
// the element states the element-by-element checks left: those of elements
// a parse ended in are popped while their elements and the DTD still live,
// and the stack itself, which xmlFreeParserCtxt leaves.
struct ParserFree {
  void operator()(xmlParserCtxt *pContext) const {
    while (pContext->vctxt.vstateNr > 0)
      xmlValidatePopElement(&pContext->vctxt, pContext->myDoc, nullptr, nullptr);
    xmlFree(pContext->vctxt.vstateTab);
    if (pContext->myDoc != nullptr) xmlFreeDoc(pContext->myDoc);
    xmlFreeParserCtxt(pContext);
  }
};

}  // namespace

std::optional<std::vector<ornxml::Diagnostic>> StreamedDtdViolations(const std::string &strPath,
                                                                      const std::string &strName,
                                                                      const std::string &strDtd, bool bHuge) {
  StreamState state;
  state.name = strName;
  const ErrorRoute route(&state, OnError);
  state.dtd = LoadDtd(strDtd, state);
  if (DeclaresEntities(state.dtd.get())) return std::nullopt;
  const std::unique_ptr<xmlParserCtxt, ParserFree> parse(xmlCreateFileParserCtxt(strPath.c_str()));
  if (!parse) throw CommandFailure{EXIT_CANNOT_RUN, strName + ": cannot read it"};
  state.pContext = parse.get();
  *parse->sax = ValidatingHandler();
  parse->_private = &state;
  xmlCtxtUseOptions(parse.get(), XML_PARSE_NONET | XML_PARSE_DTDVALID | (bHuge ? XML_PARSE_HUGE : 0));
  // As libxml2's own pull reader: IDs and references are kept by name, so
  // that freeing their elements leaves the checks at the end sound.
  parse->parseMode = XML_PARSE_READER;
  xmlParseDocument(parse.get());
  if (state.bNeedsTree) return std::nullopt;
  if (state.fatal || !parse->wellFormed) {
    const ornxml::Diagnostic fatal = state.fatal.value_or(ornxml::Diagnostic{strName, 0, 0, "the document could not be read"});
    throw CommandFailure{EXIT_CANNOT_RUN, Renamed(ReadFailure(fatal, strPath), strPath, strName)};
  }
  if (state.violations.empty() && parse->valid == 0)
    state.violations.push_back({strName, 0, 0, "not valid"});
  return state.violations;
}

#else

std::optional<std::vector<ornxml::Diagnostic>> StreamedDtdViolations(const std::string &,
                                                                      const std::string &,
                                                                      const std::string &, bool) {
  return std::nullopt;
}

#endif

}  // namespace ornxml::tool
