// Streaming into an ornxml handler over the classic streaming calls, so that
// the events are the same: a UTF-16 handler gets the classic events' texts, a
// UTF-8 handler libxml2's own.
#include <libxml/xmlerror.h>

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "EngineAccess.h"
#include "ErrorCapture.h"
#include "FileNames.h"
#include "OrnTextConversion.h"
#include "OrnXml.h"
#include "OrnXmlSAXDefaultHandler.h"
#include "ReadingOptions.h"
#include "SaxSinks.h"
#include "ornxml_streaming.hpp"

namespace ornxml {

namespace {

std::u16string_view Counted(LPCTSTR text, size_t length) { return std::u16string_view(text, length); }

std::u16string_view Whole(LPCTSTR text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

std::string_view WithoutTrailingBreaks(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// True when an event's message is libxml2's message: they read alike once
// converted to UTF-16, which is how the UTF-16 events carry it (a character
// libxml2 cut in two is U+FFFD in both then).
bool SameText(std::string_view message, std::string_view libxml2Message) {
  message = WithoutTrailingBreaks(message);
  libxml2Message = WithoutTrailingBreaks(libxml2Message);
  return message == libxml2Message ||
         Utf8ToWide(message.data(), message.size()) ==
             Utf8ToWide(libxml2Message.data(), libxml2Message.size());
}

// The diagnostics of one parse: its fatal errors, and whether a document began.
class ParseOutcome {
 public:
  explicit ParseOutcome(std::string file) : m_file(std::move(file)) {}

  void Started() { m_started = true; }

  // The message of an error event: a fatal error is kept for the ParseError
  // the parse ends with; any other is handed to warn. libxml2 reports fatal
  // errors through the error event as well.
  template <typename Warn>
  void Report(std::string_view message, Warn warn) {
    std::pair<Diagnostic, bool> diagnostic = DiagnosticFor(message);
    if (diagnostic.second)
      m_fatalErrors.push_back(std::move(diagnostic.first));
    else
      warn(diagnostic.first);
  }

  // The message of a fatal error event, which libxml2 leaves unused: the
  // adapter's refusal to expand more entity text, which ends the parse.
  void ReportFatal(std::string_view message) {
    m_fatalErrors.push_back(DiagnosticFor(message).first);
  }

  // The message with its place, and whether it is fatal: libxml2 keeps the
  // error it is reporting as the thread's last error. The UTF-16 events carry
  // the message converted, so the two are compared in that form.
  std::pair<Diagnostic, bool> DiagnosticFor(std::string_view message) const {
    const xmlError *pLast = xmlGetLastError();
    if (pLast == nullptr || pLast->message == nullptr || !SameText(message, pLast->message))
      return {Diagnostic{m_file, 0, 0, detail::MessageText(message)}, false};
    Diagnostic diagnostic = detail::DiagnosticOf(*pLast);
    diagnostic.file = m_file;
    return {diagnostic, pLast->level == XML_ERR_FATAL};
  }

  // Throws the ParseError of the fatal errors so far, if any.
  void ThrowOnFatalError() const {
    if (!m_fatalErrors.empty()) throw ParseError(m_fatalErrors);
  }

  // Throws the ParseError of the parse: its fatal errors, or that it saw no document.
  void ThrowWhenFailed() const {
    ThrowOnFatalError();
    if (!m_started) throw ParseError({Diagnostic{m_file, 0, 0, "no document"}});
  }

 private:
  std::string m_file;
  bool m_started = false;
  std::vector<Diagnostic> m_fatalErrors;
};

// True for a text made only of XML's white space.
template <typename C>
bool IsBlank(std::basic_string_view<C> text) {
  for (C c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

// Hands the classic events to a UTF-16 handler as views of the events' own
// texts: the start tags, end tags and texts through the adapter's UTF-16 sink,
// which makes no attribute records, the rest as the classic handler gets them.
class Utf16Bridge : public COrnXmlSAXDefaultHandler, public SaxSinks::Utf16 {
 public:
  Utf16Bridge(Handler16 &handler, std::string file, bool keepBlanks)
      : m_handler(handler), m_outcome(std::move(file)), m_keepBlanks(keepBlanks) {}

  // The handler for the streaming adapter's other events; attribute values
  // come resolved.
  COrnXmlSAXHandler &Attach(OrnSaxParser &adapter) {
    SaxSinks::Attach(adapter, this);
    adapter.ResolveAttributeValues(true);
    return *this;
  }
  const ParseOutcome &Outcome() const { return m_outcome; }

  // The classic forms of the three events stay what the adapter calls when
  // no sink is set; the sink's forms below take their place here.
  using COrnXmlSAXDefaultHandler::Characters;
  using COrnXmlSAXDefaultHandler::EndElement;
  using COrnXmlSAXDefaultHandler::StartElement;

  void StartDocument() override {
    m_outcome.Started();
    m_handler.start_document();
  }
  void EndDocument() override { m_handler.end_document(); }
  void StartElement(std::u16string_view name, const SaxSinks::Utf16::Attributes &attributes) override {
    // The vector keeps its storage from event to event, so it rarely allocates.
    m_attributes.resize(attributes.size());
    for (size_t i = 0; i < attributes.size(); ++i)
      m_attributes[i] = {attributes[i].first, attributes[i].second};
    m_handler.start_element(name, m_attributes);
  }
  void EndElement(std::u16string_view name) override { m_handler.end_element(name); }
  void Characters(std::u16string_view text) override {
    if (m_keepBlanks || !IsBlank(text)) m_handler.characters(text);
  }
  void Comment(LPCTSTR strText) override { m_handler.comment(Whole(strText)); }
  void CDataBlock(LPCTSTR strText, int iLength) override {
    m_handler.cdata(Counted(strText, static_cast<size_t>(iLength)));
  }
  void Warning(LPCTSTR strMessage) override {
    m_handler.warning(m_outcome.DiagnosticFor(Utf8(strMessage)).first);
  }
  void Error(LPCTSTR strMessage) override { Report(strMessage); }
  void FatalError(LPCTSTR strMessage) override { m_outcome.ReportFatal(Utf8(strMessage)); }

 private:
  static std::string Utf8(LPCTSTR strMessage) { return to_text<std::string>(Whole(strMessage)); }
  void Report(LPCTSTR strMessage) {
    m_outcome.Report(Utf8(strMessage), [this](const Diagnostic &d) { m_handler.warning(d); });
  }

  Handler16 &m_handler;
  ParseOutcome m_outcome;
  bool m_keepBlanks;
  Handler16::Attributes m_attributes;
};

// Hands libxml2's UTF-8 events straight to a UTF-8 handler: the adapter's
// sink takes the events, so nothing is converted or copied.
class Utf8Bridge : public SaxSinks::Utf8 {
 public:
  Utf8Bridge(Handler &handler, std::string file, bool keepBlanks)
      : m_handler(handler), m_outcome(std::move(file)), m_keepBlanks(keepBlanks) {}

  // Has the adapter deliver its events here, attribute values resolved; the
  // handler it is given receives none.
  COrnXmlSAXHandler &Attach(OrnSaxParser &adapter) {
    SaxSinks::Attach(adapter, this);
    adapter.ResolveAttributeValues(true);
    return m_classic;
  }
  const ParseOutcome &Outcome() const { return m_outcome; }

  void StartDocument() override {
    m_outcome.Started();
    m_handler.start_document();
  }
  void EndDocument() override { m_handler.end_document(); }
  void StartElement(std::string_view name, const char *const *ppAttributes) override {
    // The vector keeps its storage from event to event, so it rarely allocates.
    m_attributes.clear();
    for (size_t i = 0; ppAttributes != nullptr && ppAttributes[i] != nullptr; i += 2)
      m_attributes.push_back({ppAttributes[i], Whole8(ppAttributes[i + 1])});
    m_handler.start_element(name, m_attributes);
  }
  void EndElement(std::string_view name) override { m_handler.end_element(name); }
  void Characters(std::string_view text) override {
    if (m_keepBlanks || !IsBlank(text)) m_handler.characters(text);
  }
  void Comment(std::string_view text) override { m_handler.comment(text); }
  void CDataBlock(std::string_view text) override { m_handler.cdata(text); }
  void Warning(std::string_view message) override {
    m_handler.warning(m_outcome.DiagnosticFor(message).first);
  }
  void Error(std::string_view message) override { Report(message); }
  void FatalError(std::string_view message) override { m_outcome.ReportFatal(message); }

 private:
  static std::string_view Whole8(const char *text) {
    return text == nullptr ? std::string_view() : std::string_view(text);
  }
  void Report(std::string_view message) {
    m_outcome.Report(message, [this](const Diagnostic &d) { m_handler.warning(d); });
  }

  Handler &m_handler;
  ParseOutcome m_outcome;
  bool m_keepBlanks;
  Handler::Attributes m_attributes;
  COrnXmlSAXDefaultHandler m_classic;
};

template <typename S>
using BridgeFor = std::conditional_t<std::is_same_v<S, std::u16string>, Utf16Bridge, Utf8Bridge>;

// Runs stream(object, handler) on a document object of its own, the events
// going to handler through its bridge; a StopParsing from an event ends the
// parse without an error.
template <typename S, typename Stream>
void Run(BasicHandler<S> &handler, std::string file, const ReadOptions &options, Stream stream) {
  const std::string documentUrl = file;
  const detail::ExternalEntityRefusal refusal(options,
                                              documentUrl.empty() ? nullptr : documentUrl.c_str());
  BridgeFor<S> bridge(handler, std::move(file), options.keep_blanks);
  COrnXml object;
  OrnSaxParser &adapter = EngineAccess::SaxParser(object);
  COrnXmlSAXHandler &classic = bridge.Attach(adapter);
  adapter.SetParseOptions(detail::Libxml2Options(options));
  xmlResetLastError();
  try {
    stream(object, classic);
  } catch (const StopParsing &) {
    return;
  }
  bridge.Outcome().ThrowWhenFailed();
  refusal.ThrowWhenRefused(documentUrl);
}

// Hands the events a caller wants to its functions.
class CallbackHandler : public Handler {
 public:
  explicit CallbackHandler(const Callbacks &callbacks) : m_callbacks(callbacks) {}
  void start_element(View name, const Attributes &attributes) override {
    if (m_callbacks.start_element) m_callbacks.start_element(name, attributes);
  }
  void end_element(View name) override {
    if (m_callbacks.end_element) m_callbacks.end_element(name);
  }
  void characters(View text) override {
    if (m_callbacks.characters) m_callbacks.characters(text);
  }

 private:
  const Callbacks &m_callbacks;
};

}  // namespace

void stop_parsing() { throw StopParsing(); }

template <typename S>
void parse_file(const std::filesystem::path &file, BasicHandler<S> &handler,
                const ReadOptions &options) {
  const std::string reason = detail::UnreadableReason(file);
  if (!reason.empty()) throw IoError(file, reason);
  detail::RefuseOversizedFile(file, options);
  const detail::ClassicFileName name(file);
  Run(handler, file.string(), options, [&name](COrnXml &object, COrnXmlSAXHandler &bridge) {
    object.OpenFile(name.Wide(), &bridge);
  });
}

template <typename S>
void parse_text(TextView text, BasicHandler<S> &handler, const ReadOptions &options) {
  detail::RefuseOversized(text.size_in_bytes(), std::string(), options);
  std::u16string wide = text.utf16();
  Run(handler, std::string(), options, [&wide](COrnXml &object, COrnXmlSAXHandler &bridge) {
    object.ParseMemory(wide.data(), static_cast<int>(wide.size()), &bridge);
  });
}

void parse_file(const std::filesystem::path &file, const Callbacks &callbacks,
                const ReadOptions &options) {
  CallbackHandler handler(callbacks);
  parse_file(file, static_cast<Handler &>(handler), options);
}

void parse_text(TextView text, const Callbacks &callbacks, const ReadOptions &options) {
  CallbackHandler handler(callbacks);
  parse_text(text, static_cast<Handler &>(handler), options);
}

template void parse_file<std::string>(const std::filesystem::path &, Handler &,
                                      const ReadOptions &);
template void parse_file<std::u16string>(const std::filesystem::path &, Handler16 &,
                                         const ReadOptions &);
template void parse_text<std::string>(TextView, Handler &, const ReadOptions &);
template void parse_text<std::u16string>(TextView, Handler16 &, const ReadOptions &);

// A pushed parse: an adapter of its own, idle until the first bytes, with
// the bridge that hands its events to the handler.
template <typename S>
struct BasicPushParser<S>::State {
  State(BasicHandler<S> &handler, const ReadOptions &readOptions, const std::string &strName)
      : options(readOptions), name(strName), bridge(handler, strName, readOptions.keep_blanks) {
    adapter.SetHandler(&bridge.Attach(adapter));
    adapter.SetParseOptions(detail::Libxml2Options(options));
    adapter.BeginPush(name.empty() ? nullptr : name.c_str());
    if (!adapter.Pushing()) throw ParseError({Diagnostic{name, 0, 0, "no parser could be made"}});
  }

  // Parses one piece; the parse ends with the last one, an error or a stop.
  void Feed(const char *pBytes, size_t cbBytes, bool bLast) {
    const detail::ExternalEntityRefusal refusal(options);
    xmlResetLastError();
    try {
      adapter.PushChunk(pBytes, static_cast<int>(cbBytes), bLast);
    } catch (const StopParsing &) {
      bStopped = true;
      return;
    }
    bridge.Outcome().ThrowOnFatalError();
  }

  bool Ended() const { return bStopped || !adapter.Pushing(); }

  ReadOptions options;
  std::string name;
  BridgeFor<S> bridge;
  OrnSaxParser adapter;
  std::uint64_t cbPushed = 0;
  bool bStopped = false;
};

template <typename S>
BasicPushParser<S>::BasicPushParser(BasicHandler<S> &handler, const ReadOptions &options,
                                    const std::string &name)
    : m_state(std::make_unique<State>(handler, options, name)) {}

template <typename S>
BasicPushParser<S>::BasicPushParser(BasicPushParser &&other) noexcept = default;
template <typename S>
BasicPushParser<S> &BasicPushParser<S>::operator=(BasicPushParser &&other) noexcept = default;
template <typename S>
BasicPushParser<S>::~BasicPushParser() = default;

// Pieces larger than libxml2's int counts go in several calls.
template <typename S>
void BasicPushParser<S>::push(std::string_view bytes) {
  if (finished()) return;
  State &s = *m_state;
  s.cbPushed += bytes.size();
  if (s.options.max_bytes != 0 && s.cbPushed > s.options.max_bytes) {
    s.bStopped = true;
    throw ParseError({Diagnostic{s.name, 0, 0, detail::OversizeMessage(s.options)}});
  }
  constexpr size_t kLargestPiece = 1u << 30;
  while (!bytes.empty() && !s.Ended()) {
    const size_t cbPiece = std::min(bytes.size(), kLargestPiece);
    s.Feed(bytes.data(), cbPiece, false);
    bytes.remove_prefix(cbPiece);
  }
}

template <typename S>
void BasicPushParser<S>::finish() {
  if (finished()) return;
  State &s = *m_state;
  s.Feed(nullptr, 0, true);
  if (!s.bStopped) s.bridge.Outcome().ThrowWhenFailed();
}

template <typename S>
bool BasicPushParser<S>::finished() const noexcept {
  return !m_state || m_state->Ended();
}

template class BasicPushParser<std::string>;
template class BasicPushParser<std::u16string>;

}  // namespace ornxml
