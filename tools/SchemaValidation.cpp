#include "SchemaValidation.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlschemas.h>

#include <cstring>
#include <memory>

#include "Libxml2Compat.h"
#include "Libxml2Errors.h"
#include "XmlHolders.h"

namespace ornxml::tool {

namespace {

// What one validating parse learns beside libxml2's contexts.
struct SchemaStream {
  std::string path;
  std::vector<ornxml::Diagnostic> violations;
  bool bWalkAnswers = false;  // an error, or a document the walk's tree treats otherwise
};

SchemaStream &StateOf(void *pContext) {
  return *static_cast<SchemaStream *>(static_cast<xmlParserCtxtPtr>(pContext)->_private);
}

// Stops the parse: the pull reader's walk answers for this document.
void LeaveToWalk(void *pContext) {
  StateOf(pContext).bWalkAnswers = true;
  xmlStopParser(static_cast<xmlParserCtxtPtr>(pContext));
}

// The walk's tree registers an xml:id, and may find it taken.
void OnStartElement(void *pContext, const xmlChar *, const xmlChar *, const xmlChar *, int, const xmlChar **,
                    int nAttributes, int, const xmlChar **ppAttributes) {
  for (int i = 0; i < nAttributes; ++i) {
    const auto **ppAttribute = reinterpret_cast<const char **>(ppAttributes + 5 * i);  // local, prefix, ...
    if (ppAttribute[1] != nullptr && std::strcmp(ppAttribute[1], "xml") == 0 &&
        std::strcmp(ppAttribute[0], "id") == 0)
      return LeaveToWalk(pContext);
  }
}

// An entity's replacement reaches the validator as the walk's tree expands
// it, not as events of its own.
void OnEntityDeclaration(void *pContext, const xmlChar *, int, const xmlChar *, const xmlChar *, xmlChar *) {
  LeaveToWalk(pContext);
}
void OnReference(void *pContext, const xmlChar *) { LeaveToWalk(pContext); }

// libxml2's own handler for the prolog (the document and its DOCTYPE), no
// tree of the content: the validator sees the content's events alone.
xmlSAXHandler ContentlessHandler() {
  xmlSAXHandler handler{};
  xmlSAXVersion(&handler, 2);
  handler.startElementNs = OnStartElement;
  handler.endElementNs = nullptr;
  handler.startElement = nullptr;
  handler.endElement = nullptr;
  handler.characters = nullptr;
  handler.ignorableWhitespace = nullptr;
  handler.cdataBlock = nullptr;
  handler.comment = nullptr;
  handler.processingInstruction = nullptr;
  handler.entityDecl = OnEntityDeclaration;
  handler.reference = OnReference;
  return handler;
}

// A violation is kept as the walk keeps it; a fatal error, or a check the
// validator does not make, leaves the answer to the walk.
void OnError(void *pState, XmlErrorRecord pError) {
  auto &state = *static_cast<SchemaStream *>(pState);
  if (pError == nullptr || pError->level < XML_ERR_ERROR) return;
  if (pError->domain == XML_FROM_SCHEMASV) {
    state.violations.push_back(
        {pError->file != nullptr ? pError->file : state.path, pError->line, pError->int2, MessageOf(*pError)});
    return;
  }
  if (pError->level == XML_ERR_FATAL || pError->domain == XML_FROM_VALID || pError->domain == XML_FROM_DTD ||
      pError->domain == XML_FROM_RELAXNGV)
    state.bWalkAnswers = true;
}

// Where the parse is, as libxml2's pull reader tells its validator.
int Locate(void *pContext, const char **ppFile, unsigned long *pLine) {
  const auto pParse = static_cast<xmlParserCtxtPtr>(pContext);
  if (pParse->input == nullptr) return -1;
  if (ppFile != nullptr) *ppFile = pParse->input->filename;
  if (pLine != nullptr) *pLine = static_cast<unsigned long>(pParse->input->line);
  return 0;
}

// Frees the parse with the document its prolog made.
struct ParserFree {
  void operator()(xmlParserCtxt *pContext) const {
    if (pContext->myDoc != nullptr) xmlFreeDoc(pContext->myDoc);
    xmlFreeParserCtxt(pContext);
  }
};

// The validator plugged into a parse's events until it goes.
struct PlugRemoval {
  void operator()(xmlSchemaSAXPlugStruct *pPlug) const { xmlSchemaSAXUnplug(pPlug); }
};

}  // namespace

std::optional<std::vector<ornxml::Diagnostic>> StreamedSchemaViolations(const std::string &strPath,
                                                                         const std::string &strXsd, bool bHuge) {
  SchemaStream state;
  state.path = strPath;
  const ErrorRoute route(&state, OnError);
  const XmlSchemaParserCtxtHolder schemaParse(xmlSchemaNewParserCtxt(strXsd.c_str()));
  const XmlSchemaHolder schema(schemaParse ? xmlSchemaParse(schemaParse.get()) : nullptr);
  if (!schema) return std::nullopt;
  const XmlSchemaValidCtxtHolder validator(xmlSchemaNewValidCtxt(schema.get()));
  const std::unique_ptr<xmlParserCtxt, ParserFree> parse(xmlCreateFileParserCtxt(strPath.c_str()));
  if (!validator || !parse) return std::nullopt;
  state = SchemaStream{strPath, {}, false};  // what loading the schema reported is no violation
  *parse->sax = ContentlessHandler();
  parse->_private = &state;
  xmlCtxtUseOptions(parse.get(), XML_PARSE_NONET | (bHuge ? XML_PARSE_HUGE : 0));
  const std::unique_ptr<xmlSchemaSAXPlugStruct, PlugRemoval> plug(
      xmlSchemaSAXPlug(validator.get(), &parse->sax, &parse->userData));
  if (!plug) return std::nullopt;
  xmlSchemaValidateSetLocator(validator.get(), Locate, parse.get());
  xmlSchemaSetValidStructuredErrors(validator.get(), OnError, &state);
  if (xmlParseDocument(parse.get()) != 0 || !parse->wellFormed || state.bWalkAnswers) return std::nullopt;
  if (state.violations.empty() && xmlSchemaIsValid(validator.get()) != 1) return std::nullopt;
  return state.violations;
}

}  // namespace ornxml::tool
