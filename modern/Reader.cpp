// ornxml::Reader: a pull reader over libxml2's text reader, which frees the
// nodes it has walked past, so that memory stays constant whatever the size.
#include "ornxml_reader.hpp"

#include <libxml/relaxng.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

#include <optional>
#include <utility>

#include "DocumentObject.h"
#include "ErrorCapture.h"
#include "FileNames.h"
#include "Libxml2Setup.h"
#include "ReadingOptions.h"
#include "XmlHolders.h"

namespace ornxml {

namespace {

using XmlRelaxNGParserCtxtHolder =
    std::unique_ptr<xmlRelaxNGParserCtxt, XmlDeleter<xmlRelaxNGParserCtxt, xmlRelaxNGFreeParserCtxt>>;
using XmlRelaxNGHolder = std::unique_ptr<xmlRelaxNG, XmlDeleter<xmlRelaxNG, xmlRelaxNGFree>>;

// Turns a libxml2 string into a view without copying it; a null pointer gives an empty view, so a
// node without a name, value or namespace reads as "".
std::string_view Utf8View(const xmlChar *pText) {
  return pText == nullptr ? std::string_view() : reinterpret_cast<const char *>(pText);
}

// True for a message about validity rather than well-formedness.
bool IsViolation(int iDomain) {
  // These domains are DTD, XML Schema and RELAX NG validity messages. OnError files them as
  // violations, which fail the walk only at its end, not as errors that stop it.
  return iDomain == XML_FROM_VALID || iDomain == XML_FROM_DTD || iDomain == XML_FROM_SCHEMASV ||
         iDomain == XML_FROM_RELAXNGV;
}

// Advance only stops on the types IsShown accepts, so the default branch is in practice reached by
// XML_READER_TYPE_ELEMENT alone.
Reader::Kind KindOf(int iNodeType) {
  switch (iNodeType) {
    case XML_READER_TYPE_END_ELEMENT:
      return Reader::Kind::EndElement;
    case XML_READER_TYPE_TEXT:
      return Reader::Kind::Text;
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
      return Reader::Kind::Whitespace;
    case XML_READER_TYPE_CDATA:
      return Reader::Kind::CData;
    case XML_READER_TYPE_COMMENT:
      return Reader::Kind::Comment;
    case XML_READER_TYPE_PROCESSING_INSTRUCTION:
      return Reader::Kind::ProcessingInstruction;
    case XML_READER_TYPE_DOCUMENT_TYPE:
      return Reader::Kind::DocumentType;
    case XML_READER_TYPE_ENTITY_REFERENCE:
      return Reader::Kind::EntityReference;
    default:
      return Reader::Kind::Element;
  }
}

// The node types a walk shows; libxml2's reader reports a few more (the end
// of an entity, declarations) that no caller of a document walk wants.
bool IsShown(int iNodeType) {
  // Any type not listed here is passed over by Advance with plain reads, so kind() never sees it.
  switch (iNodeType) {
    case XML_READER_TYPE_ELEMENT:
    case XML_READER_TYPE_END_ELEMENT:
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_COMMENT:
    case XML_READER_TYPE_PROCESSING_INSTRUCTION:
    case XML_READER_TYPE_DOCUMENT_TYPE:
    case XML_READER_TYPE_ENTITY_REFERENCE:
      return true;
    default:
      return false;
  }
}

// Loads a grammar with libxml2's messages captured: IoError when the file
// cannot be read, ParseError when libxml2 parses none. newContext makes the
// parser context (owned by a Context holder) that parse reads the file with.
template <typename Holder, typename Context, typename NewContext, typename Parse>
Holder LoadGrammar(const std::filesystem::path &file, NewContext newContext, Parse parse) {
  // Checking readability first makes a missing or unreadable file an IoError rather than a
  // ParseError built from libxml2's messages.
  const std::string reason = detail::UnreadableReason(file);
  if (!reason.empty()) throw IoError(file, reason);
  // The capture is live while both newContext and parse run, so messages from either end up in the
  // ParseError.
  detail::ErrorCapture capture;
  const Context context(newContext(file.c_str()));
  // A context that could not be made gives no grammar and takes the same ParseError path as a
  // failed parse.
  Holder grammar(context ? parse(context.get()) : nullptr);
  if (!grammar) {
    std::vector<Diagnostic> errors = capture.Errors();
    if (errors.empty()) errors.push_back(Diagnostic{file.string(), 0, 0, "no grammar in the file"});
    throw ParseError(std::move(errors));
  }
  return grammar;
}

}  // namespace

// State lives on the heap behind m_state, so moving a Reader moves only the pointer. OnRead and
// OnError keep getting the same address as their context.
struct Reader::State {
  explicit State(const ReadOptions &readOptions) : options(readOptions) {}

  ReadOptions options;
  std::string name;
  // Null for a Reader on a file; only OnRead uses it.
  std::istream *pStream = nullptr;
  // Bytes handed to libxml2 so far, compared with options.max_bytes after each chunk.
  std::uint64_t cbRead = 0;
  bool bOversized = false;
  // Set by the first read() or skip(); from then on validate_*() throws.
  bool bStarted = false;
  // Once the walk has ended or failed, Advance returns false without touching libxml2 again.
  bool bEnded = false;
  bool bValidating = false;
  // The type of the current node, as libxml2's reader names it.
  int iNodeType = XML_READER_TYPE_NONE;
  std::vector<Diagnostic> fatalErrors;
  std::vector<Diagnostic> errors;
  std::vector<Diagnostic> violations;
  // The grammars outlive the reader that validates with them.
  XmlSchemaHolder schema;
  XmlRelaxNGHolder relaxng;
  // Declared after schema and relaxng, and members are destroyed in reverse order, so the reader
  // is freed before the grammars.
  XmlTextReaderHolder reader;

  // Takes libxml2's messages about the document: violations for the end of
  // the walk, errors for the ParseError of a walk that fails.
  static void OnError(void *pContext, XmlErrorRecord pError) {
    auto *pState = static_cast<State *>(pContext);
    // Warnings and a null record are dropped.
    if (pError == nullptr || pError->level < XML_ERR_ERROR) return;
    Diagnostic diagnostic = detail::DiagnosticOf(*pError);
    // Messages about a stream often carry no file; the Reader's name fills in.
    if (diagnostic.file.empty()) diagnostic.file = pState->name;
    // The domain is tested before the level, so even a fatal validity message goes to violations,
    // not fatalErrors.
    if (IsViolation(pError->domain))
      pState->violations.push_back(std::move(diagnostic));
    else if (pError->level == XML_ERR_FATAL)
      pState->fatalErrors.push_back(std::move(diagnostic));
    else
      pState->errors.push_back(std::move(diagnostic));
  }

  // Hands libxml2 the stream's next bytes, up to the size bound.
  static int OnRead(void *pContext, char *pBuffer, int cbBuffer) {
    auto *pState = static_cast<State *>(pContext);
    // At the end of the stream read() returns short and gcount() gives 0, and 0 tells libxml2 the
    // input is over. -1 is returned only when nothing came and the stream is bad.
    pState->pStream->read(pBuffer, cbBuffer);
    const std::streamsize cbGot = pState->pStream->gcount();
    if (cbGot == 0 && pState->pStream->bad()) return -1;
    pState->cbRead += static_cast<std::uint64_t>(cbGot);
    // The bound is checked after counting, so the chunk that crosses it is refused. With max_bytes
    // 100 and 64-byte chunks, the second read makes cbRead 128 and returns -1. A bound of 0 means
    // none.
    if (pState->options.max_bytes != 0 && pState->cbRead > pState->options.max_bytes) {
      pState->bOversized = true;
      return -1;
    }
    return static_cast<int>(cbGot);
  }

  void Attach(xmlTextReaderPtr pReader) {
    // xmlReaderForFile and xmlReaderForIO give null when they cannot start. The name set before
    // Attach labels this diagnostic.
    if (pReader == nullptr) throw ParseError({Diagnostic{name, 0, 0, "no document"}});
    reader.reset(pReader);
    xmlTextReaderSetStructuredErrorHandler(pReader, OnError, this);
  }

  void RequireUnstarted(const char *pWhat) const {
    if (bStarted) throw UsageError(std::string(pWhat) + " must come before the first read()");
  }

  // Validates from now on with the grammar of file, once libxml2's reader
  // took it (status 0).
  void ValidateWith(int status, const std::filesystem::path &file) {
    // status is what xmlTextReaderSetSchema or xmlTextReaderRelaxNGSetSchema returned for the
    // grammar.
    if (status != 0) throw UsageError("the Reader cannot validate with " + file.string());
    bValidating = true;
  }

  // The ParseError of a walk that failed: the fatal error that stopped it
  // first, the other errors after it.
  [[noreturn]] void ThrowParseFailure() {
    // The oversize message goes first when set, then the fatal errors, then the rest. Setting
    // bEnded makes later reads return false instead of pulling more input.
    std::vector<Diagnostic> all = fatalErrors;
    if (bOversized) all.insert(all.begin(), Diagnostic{name, 0, 0, detail::OversizeMessage(options)});
    all.insert(all.end(), errors.begin(), errors.end());
    if (all.empty()) all.push_back(Diagnostic{name, 0, 0, "the document could not be read"});
    bEnded = true;
    throw ParseError(std::move(all));
  }

  // Moves with step (then with plain reads past the nodes a walk does not
  // show); false at the end, after which a failed validation throws.
  template <typename Step>
  bool Advance(Step step) {
    if (bEnded) return false;
    bStarted = true;
    // The refusal lasts only for this move, and only when entities are substituted, since only
    // then may libxml2 load one while reading.
    std::optional<detail::ExternalEntityRefusal> refusal;
    if (options.substitute_entities) refusal.emplace(options);
    // step is xmlTextReaderRead or xmlTextReaderNext; each returns 1 on a node, 0 at the end, and
    // below 0 on failure.
    int iResult = step(reader.get());
    // iNodeType is updated only while the result is 1. Hidden nodes after the step are passed with
    // plain reads even for skip().
    while (iResult == 1 && !IsShown(iNodeType = xmlTextReaderNodeType(reader.get())))
      iResult = xmlTextReaderRead(reader.get());
    // This is checked after every move, so a fatal message ends the walk even when libxml2 still
    // returned a node.
    if (iResult < 0 || !fatalErrors.empty() || bOversized) ThrowParseFailure();
    if (iResult == 1) return true;
    bEnded = true;
    // xmlTextReaderIsValid returns 1 only for a valid document. The ValidationError may carry no
    // diagnostics when libxml2 judged invalid without a message.
    if (bValidating && (!violations.empty() || xmlTextReaderIsValid(reader.get()) != 1))
      throw ValidationError(std::move(violations));
    return false;
  }

  // Guards every accessor: before the first read() and after the end there is no current node.
  xmlTextReaderPtr OnNode() const {
    if (!bStarted || bEnded) throw UsageError("the Reader is on no node: call read() first");
    return reader.get();
  }
};

Reader::Reader(const std::filesystem::path &file, const ReadOptions &options)
    : m_state(std::make_unique<State>(options)) {
  PrepareLibxml2();
  const std::string reason = detail::UnreadableReason(file);
  if (!reason.empty()) throw IoError(file, reason);
  // The size on disk is checked before libxml2 opens the file; a file the system cannot measure is
  // not refused here.
  detail::RefuseOversizedFile(file, options);
  m_state->name = file.string();
  m_state->Attach(xmlReaderForFile(file.c_str(),
                                   options.encoding.empty() ? nullptr : options.encoding.c_str(),
                                   detail::Libxml2Options(options)));
}

Reader::Reader(std::istream &stream, const ReadOptions &options, const std::string &name)
    : m_state(std::make_unique<State>(options)) {
  PrepareLibxml2();
  m_state->name = name;
  // Only the address is kept, and OnRead reads through it on later calls, so the stream must
  // outlive the Reader.
  m_state->pStream = &stream;
  m_state->Attach(xmlReaderForIO(State::OnRead, nullptr, m_state.get(),
                                 name.empty() ? nullptr : name.c_str(),
                                 options.encoding.empty() ? nullptr : options.encoding.c_str(),
                                 detail::Libxml2Options(options)));
}

// A moved-from Reader has a null m_state, which state() turns into a UsageError.
Reader::Reader(Reader &&other) noexcept = default;
Reader &Reader::operator=(Reader &&other) noexcept = default;
Reader::~Reader() = default;

// A const Reader still reaches a mutable State through the unique_ptr, as the const accessors
// need.
Reader::State &Reader::state() const {
  if (!m_state) throw UsageError("the Reader was moved from");
  return *m_state;
}

void Reader::validate_schema(const std::filesystem::path &xsd) {
  State &s = state();
  s.RequireUnstarted("validate_schema()");
  // The grammar is kept in State before libxml2 gets it, so it stays alive as long as the reader.
  s.schema = LoadGrammar<XmlSchemaHolder, XmlSchemaParserCtxtHolder>(xsd, xmlSchemaNewParserCtxt,
                                                                     xmlSchemaParse);
  s.ValidateWith(xmlTextReaderSetSchema(s.reader.get(), s.schema.get()), xsd);
}

void Reader::validate_relaxng(const std::filesystem::path &rng) {
  State &s = state();
  s.RequireUnstarted("validate_relaxng()");
  s.relaxng = LoadGrammar<XmlRelaxNGHolder, XmlRelaxNGParserCtxtHolder>(
      rng, xmlRelaxNGNewParserCtxt, xmlRelaxNGParse);
  s.ValidateWith(xmlTextReaderRelaxNGSetSchema(s.reader.get(), s.relaxng.get()), rng);
}

void Reader::validate_dtd() {
  State &s = state();
  s.RequireUnstarted("validate_dtd()");
  // Loading the DTD and validating against it are separate libxml2 properties; both are set.
  xmlTextReaderSetParserProp(s.reader.get(), XML_PARSER_LOADDTD, 1);
  xmlTextReaderSetParserProp(s.reader.get(), XML_PARSER_VALIDATE, 1);
  s.bValidating = true;
}

bool Reader::read() { return state().Advance(xmlTextReaderRead); }

// xmlTextReaderNext moves past the current node's whole subtree instead of into its children.
bool Reader::skip() { return state().Advance(xmlTextReaderNext); }

Reader::Kind Reader::kind() const {
  const State &s = state();
  // Called only for its guard.
  s.OnNode();
  return KindOf(s.iNodeType);
}

int Reader::depth() const { return xmlTextReaderDepth(state().OnNode()); }

template <typename S, typename>
S Reader::name() const {
  const xmlTextReaderPtr pReader = state().OnNode();
  // Text, whitespace, CDATA and comment nodes have no name here and give an empty string.
  switch (kind()) {
    case Kind::Element:
    case Kind::EndElement:
    case Kind::ProcessingInstruction:
    case Kind::DocumentType:
    case Kind::EntityReference:
      return from_utf8<S>(Utf8View(xmlTextReaderConstName(pReader)));
    default:
      return S();
  }
}

template <typename S, typename>
S Reader::local_name() const {
  // For an element "x:item" this gives "item"; for other kinds it falls back to name().
  return kind() == Kind::Element || kind() == Kind::EndElement
             ? from_utf8<S>(Utf8View(xmlTextReaderConstLocalName(state().OnNode())))
             : name<S>();
}

template <typename S, typename>
S Reader::namespace_uri() const {
  return from_utf8<S>(Utf8View(xmlTextReaderConstNamespaceUri(state().OnNode())));
}

template <typename S, typename>
S Reader::value() const {
  return from_utf8<S>(Utf8View(xmlTextReaderConstValue(state().OnNode())));
}

// True for a self-closing tag such as <a/>, which has no EndElement after it. <a></a> gives false.
bool Reader::is_empty_element() const { return xmlTextReaderIsEmptyElement(state().OnNode()) == 1; }

int Reader::line() const {
  const xmlNodePtr pNode = xmlTextReaderCurrentNode(state().OnNode());
  const long iLine = pNode != nullptr ? xmlGetLineNo(pNode) : -1;
  // libxml2 gives 0 or less when it knows no line, and that is reported as 0.
  return iLine > 0 ? static_cast<int>(iLine) : 0;
}

template <typename S, typename>
std::vector<BasicAttribute<S>> Reader::attributes() const {
  const xmlTextReaderPtr pReader = state().OnNode();
  std::vector<BasicAttribute<S>> attributes;
  if (kind() != Kind::Element) return attributes;
  // Each call moves the reader's cursor onto the next attribute.
  while (xmlTextReaderMoveToNextAttribute(pReader) == 1) {
    // Namespace declarations such as xmlns:x are not listed as attributes.
    if (xmlTextReaderIsNamespaceDecl(pReader) == 1) continue;
    attributes.push_back(BasicAttribute<S>{from_utf8<S>(Utf8View(xmlTextReaderConstName(pReader))),
                                           from_utf8<S>(Utf8View(xmlTextReaderConstValue(pReader))),
                                           from_utf8<S>(Utf8View(xmlTextReaderConstNamespaceUri(pReader)))});
  }
  // Puts the cursor back on the element; without this, later calls would see the last attribute.
  xmlTextReaderMoveToElement(pReader);
  return attributes;
}

template <typename S, typename>
Optional<S> Reader::attribute(TextView qualified_name) const {
  const xmlTextReaderPtr pReader = state().OnNode();
  if (kind() != Kind::Element) return std::nullopt;
  const std::string name = qualified_name.utf8();
  // The copy libxml2 returns is freed by the holder. Null means the attribute is absent, which the
  // result keeps apart from an empty value.
  const XmlCharHolder value(
      xmlTextReaderGetAttribute(pReader, reinterpret_cast<const xmlChar *>(name.c_str())));
  if (!value) return std::nullopt;
  return from_utf8<S>(Utf8View(value.get()));
}

Document Reader::expand() {
  State &s = state();
  if (kind() != Kind::Element) throw UsageError("expand() needs the Reader on an element");
  // Expanding parses the element's whole subtree, so entity loads are refused here too when
  // entities are substituted.
  const detail::ExternalEntityRefusal refusal(s.options);
  // The node still belongs to the reader, so it is copied in full (1 means recursive) into a
  // document of its own.
  const xmlNodePtr pNode = xmlTextReaderExpand(s.reader.get());
  if (pNode == nullptr || !s.fatalErrors.empty()) s.ThrowParseFailure();
  XmlDocHolder tree(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")));
  const xmlNodePtr pCopy = xmlDocCopyNode(pNode, tree.get(), 1);
  if (pCopy == nullptr) throw UsageError("the element could not be copied");
  xmlDocSetRootElement(tree.get(), pCopy);
  // Adopt takes ownership of the new document, and the Document wraps the object.
  auto *pObject = new detail::DocumentObject;
  pObject->Adopt(tree.release());
  return Document(pObject);
}

// These explicit instantiations are the only string types the templates defined in this file can
// be used with elsewhere.
template std::string Reader::name<std::string>() const;
template std::u16string Reader::name<std::u16string>() const;
template std::string Reader::local_name<std::string>() const;
template std::u16string Reader::local_name<std::u16string>() const;
template std::string Reader::namespace_uri<std::string>() const;
template std::u16string Reader::namespace_uri<std::u16string>() const;
template std::string Reader::value<std::string>() const;
template std::u16string Reader::value<std::u16string>() const;
template std::vector<Attribute> Reader::attributes<std::string>() const;
template std::vector<Attribute16> Reader::attributes<std::u16string>() const;
template Optional<std::string> Reader::attribute<std::string>(TextView) const;
template Optional<std::u16string> Reader::attribute<std::u16string>(TextView) const;

}  // namespace ornxml
