// Streaming into an ornxml handler over the classic streaming calls, so that
// the events are the same; texts are converted only for a UTF-8 handler.
#include <libxml/xmlerror.h>

#include "ErrorCapture.h"
#include "FileNames.h"
#include "OrnXml.h"
#include "OrnXmlSAXDefaultHandler.h"
#include "TextAssign.h"
#include "ornxml_streaming.hpp"

namespace ornxml {

namespace {

// Frees the attribute records of a start event on every way out of it.
class RecordRelease {
 public:
  RecordRelease(COrnXmlSAXDefaultHandler &handler, AttributeList &list)
      : m_handler(handler), m_list(list) {}
  RecordRelease(const RecordRelease &) = delete;
  RecordRelease &operator=(const RecordRelease &) = delete;
  ~RecordRelease() { m_handler.COrnXmlSAXDefaultHandler::StartElement(nullptr, m_list); }

 private:
  COrnXmlSAXDefaultHandler &m_handler;
  AttributeList &m_list;
};

std::u16string_view Counted(LPCTSTR text, size_t length) { return std::u16string_view(text, length); }

std::u16string_view Whole(LPCTSTR text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

std::u16string_view Whole(const COrnString &text) {
  return std::u16string_view(static_cast<LPCTSTR>(text), text.GetLength());
}

// Hands the classic events to a modern handler.
template <typename S>
class Bridge : public COrnXmlSAXDefaultHandler {
 public:
  using View = typename BasicHandler<S>::View;

  Bridge(BasicHandler<S> &handler, std::string file) : m_handler(handler), m_file(std::move(file)) {}

  void StartDocument() override {
    m_started = true;
    m_handler.start_document();
  }
  void EndDocument() override { m_handler.end_document(); }
  void StartElement(LPCTSTR strElementName, AttributeList &List) override {
    const RecordRelease release(*this, List);
    // The attributes' strings are kept from event to event, so they rarely allocate.
    m_attributes.resize(List.Size());
    for (unsigned int i = 0; i < List.Size(); ++i) {
      detail::AssignText(m_attributes[i].name, Whole(List[i].strName));
      detail::AssignText(m_attributes[i].value, Whole(List[i].strValue));
    }
    m_handler.start_element(ViewOf(Whole(strElementName)), m_attributes);
  }
  void EndElement(LPCTSTR strElementName) override {
    m_handler.end_element(ViewOf(Whole(strElementName)));
  }
  void Characters(LPCTSTR strText, int iLength) override {
    m_handler.characters(ViewOf(Counted(strText, static_cast<size_t>(iLength))));
  }
  void Comment(LPCTSTR strText) override { m_handler.comment(ViewOf(Whole(strText))); }
  void CDataBlock(LPCTSTR strText, int iLength) override {
    m_handler.cdata(ViewOf(Counted(strText, static_cast<size_t>(iLength))));
  }
  void Warning(LPCTSTR strMessage) override { m_handler.warning(DiagnosticFor(strMessage).first); }
  // libxml2 reports fatal errors through the error event as well.
  void Error(LPCTSTR strMessage) override { Report(strMessage); }
  void FatalError(LPCTSTR strMessage) override { Report(strMessage); }

  // Throws the ParseError of the parse: its fatal errors, or that it saw no document.
  void ThrowWhenFailed() const {
    if (!m_fatalErrors.empty()) throw ParseError(m_fatalErrors);
    if (!m_started) throw ParseError({Diagnostic{m_file, 0, 0, "no document"}});
  }

 private:
  View ViewOf(std::u16string_view text) {
    if constexpr (std::is_same_v<S, std::u16string>) {
      return text;
    } else {
      detail::AssignUtf8(m_scratch, text);
      return m_scratch;
    }
  }

  // A fatal error ends the parse with a ParseError; the others are warnings.
  void Report(LPCTSTR strMessage) {
    std::pair<Diagnostic, bool> diagnostic = DiagnosticFor(strMessage);
    if (diagnostic.second)
      m_fatalErrors.push_back(std::move(diagnostic.first));
    else
      m_handler.warning(diagnostic.first);
  }

  // The event's message with its place, and whether it is fatal: libxml2
  // keeps the error it is reporting as the thread's last error.
  std::pair<Diagnostic, bool> DiagnosticFor(LPCTSTR strMessage) const {
    Diagnostic diagnostic{m_file, 0, 0, to_text<std::string>(Whole(strMessage))};
    while (!diagnostic.message.empty() && diagnostic.message.back() == '\n')
      diagnostic.message.pop_back();
    const xmlError *pLast = xmlGetLastError();
    if (pLast == nullptr || detail::DiagnosticOf(*pLast).message != diagnostic.message)
      return {diagnostic, false};
    diagnostic.line = pLast->line;
    diagnostic.column = pLast->int2;
    return {diagnostic, pLast->level == XML_ERR_FATAL};
  }

  BasicHandler<S> &m_handler;
  std::string m_file;
  bool m_started = false;
  std::vector<BasicAttribute<S>> m_attributes;
  std::string m_scratch;
  std::vector<Diagnostic> m_fatalErrors;
};

// Runs stream(object, bridge) on a document object of its own; a StopParsing
// from an event ends the parse without an error.
template <typename S, typename Stream>
void Run(BasicHandler<S> &handler, std::string file, Stream stream) {
  Bridge<S> bridge(handler, std::move(file));
  COrnXml object;
  xmlResetLastError();
  try {
    stream(object, bridge);
  } catch (const StopParsing &) {
    return;
  }
  bridge.ThrowWhenFailed();
}

// Hands the events a caller wants to its functions.
class CallbackHandler : public Handler {
 public:
  explicit CallbackHandler(const Callbacks &callbacks) : m_callbacks(callbacks) {}
  void start_element(View name, const std::vector<Attribute> &attributes) override {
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
void parse_file(const std::filesystem::path &file, BasicHandler<S> &handler) {
  const std::string reason = detail::UnreadableReason(file);
  if (!reason.empty()) throw IoError(file, reason);
  const detail::ClassicFileName name(file);
  Run(handler, file.string(), [&name](COrnXml &object, COrnXmlSAXHandler &bridge) {
    object.OpenFile(name.Wide(), &bridge);
  });
}

template <typename S>
void parse_text(TextView text, BasicHandler<S> &handler) {
  std::u16string wide = text.utf16();
  Run(handler, std::string(), [&wide](COrnXml &object, COrnXmlSAXHandler &bridge) {
    object.ParseMemory(wide.data(), static_cast<int>(wide.size()), &bridge);
  });
}

void parse_file(const std::filesystem::path &file, const Callbacks &callbacks) {
  CallbackHandler handler(callbacks);
  parse_file(file, static_cast<Handler &>(handler));
}

void parse_text(TextView text, const Callbacks &callbacks) {
  CallbackHandler handler(callbacks);
  parse_text(text, static_cast<Handler &>(handler));
}

template void parse_file<std::string>(const std::filesystem::path &, Handler &);
template void parse_file<std::u16string>(const std::filesystem::path &, Handler16 &);
template void parse_text<std::string>(TextView, Handler &);
template void parse_text<std::u16string>(TextView, Handler16 &);

}  // namespace ornxml
