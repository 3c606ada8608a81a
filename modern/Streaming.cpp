// Streaming into an ornxml handler over the classic streaming calls, so that
// the events are the same; texts are converted only for a UTF-8 handler.
#include <libxml/xmlerror.h>

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ErrorCapture.h"
#include "FileNames.h"
#include "OrnTextConversion.h"
#include "OrnXml.h"
#include "OrnXmlSAXDefaultHandler.h"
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

// The UTF-8 texts of one event in one buffer that keeps its storage from
// event to event and is written without being cleared first; a text's view
// is taken once every text is in.
class Utf8Texts {
 public:
  void Clear() {
    m_size = 0;
    m_ends.clear();
  }
  void Add(std::u16string_view text) {
    const size_t needed = m_size + text.size() * 3;
    if (m_buffer.size() < needed) m_buffer.resize(std::max(needed, 2 * m_buffer.size()));
    m_size += WideToUtf8Into(text.data(), text.size(), m_buffer.data() + m_size);
    m_ends.push_back(m_size);
  }
  // The i-th text added since Clear.
  std::string_view operator[](size_t i) const {
    const size_t begin = i == 0 ? 0 : m_ends[i - 1];
    return std::string_view(m_buffer.data() + begin, m_ends[i] - begin);
  }

 private:
  std::string m_buffer;
  size_t m_size = 0;
  std::vector<size_t> m_ends;
};

// Hands the classic events to a modern handler: a UTF-16 handler gets views
// of the event's own texts, a UTF-8 handler views of their conversions.
template <typename S>
class Bridge : public COrnXmlSAXDefaultHandler {
 public:
  using View = typename BasicHandler<S>::View;
  static constexpr bool kUtf16 = std::is_same_v<S, std::u16string>;

  Bridge(BasicHandler<S> &handler, std::string file) : m_handler(handler), m_file(std::move(file)) {}

  void StartDocument() override {
    m_started = true;
    m_handler.start_document();
  }
  void EndDocument() override { m_handler.end_document(); }
  void StartElement(LPCTSTR strElementName, AttributeList &List) override {
    const RecordRelease release(*this, List);
    // The vector keeps its storage from event to event, so it rarely allocates.
    m_attributes.resize(List.Size());
    if constexpr (kUtf16) {
      for (unsigned int i = 0; i < List.Size(); ++i)
        m_attributes[i] = {Whole(List[i].strName), Whole(List[i].strValue)};
      m_handler.start_element(Whole(strElementName), m_attributes);
    } else {
      m_texts.Clear();
      m_texts.Add(Whole(strElementName));
      for (unsigned int i = 0; i < List.Size(); ++i) {
        m_texts.Add(Whole(List[i].strName));
        m_texts.Add(Whole(List[i].strValue));
      }
      for (unsigned int i = 0; i < List.Size(); ++i)
        m_attributes[i] = {m_texts[2 * i + 1], m_texts[2 * i + 2]};
      m_handler.start_element(m_texts[0], m_attributes);
    }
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
    if constexpr (kUtf16) {
      return text;
    } else {
      m_texts.Clear();
      m_texts.Add(text);
      return m_texts[0];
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
  typename BasicHandler<S>::Attributes m_attributes;
  Utf8Texts m_texts;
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
