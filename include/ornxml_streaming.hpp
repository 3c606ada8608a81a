/// @file ornxml_streaming.hpp
/// Streaming a document through a handler without building a tree. The
/// events are those of the classic streaming call, in UTF-8 (Handler) or
/// UTF-16 (Handler16).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ornxml_element.hpp"
#include "ornxml_errors.hpp"
#include "ornxml_options.hpp"
#include "ornxml_text.hpp"

namespace ornxml {

/// Thrown by stop_parsing() from inside an event to end the parse early; the
/// streaming call catches it and returns normally. Not an ornxml::Error.
struct ORNXML_API StopParsing {};

/// Ends the parse under way after the current event: call it from an event of
/// a handler or callback. No further event follows.
[[noreturn]] ORNXML_API void stop_parsing();

/// One attribute of a start event, as views valid only during the event:
/// copy what you keep. C is char (UTF-8) or char16_t (UTF-16).
template <typename C>
struct BasicAttributeView {
  /// The name as written, e.g. "id" or "xml:lang".
  std::basic_string_view<C> name;
  /// The value with every reference resolved.
  std::basic_string_view<C> value;
};

/// An attribute of a start event in UTF-8.
using AttributeView = BasicAttributeView<char>;
/// An attribute of a start event in UTF-16.
using AttributeView16 = BasicAttributeView<char16_t>;

/// A streaming handler with empty events: derive and override only the
/// events you need. Texts are views valid only during the event; S is
/// std::string (UTF-8) or std::u16string (UTF-16).
template <typename S>
class BasicHandler {
  static_assert(is_text_type_v<S>,
                "ornxml gives text as std::string (UTF-8) or std::u16string (UTF-16) only");

 public:
  /// The characters of one event's texts.
  using View = std::basic_string_view<typename S::value_type>;
  /// The attributes of a start event, in document order.
  using Attributes = std::vector<BasicAttributeView<typename S::value_type>>;

  /// Ends the handler.
  virtual ~BasicHandler() = default;
  /// The parse begins.
  virtual void start_document() {}
  /// The parse ended at the end of the document.
  virtual void end_document() {}
  /// An element begins. Its attributes come in document order as views, like
  /// the name valid only during the event. Nothing is copied for them: the
  /// UTF-8 handler's views are libxml2's own texts, the UTF-16 handler's the
  /// classic event's.
  virtual void start_element(View name, const Attributes &attributes) {
    static_cast<void>(name);
    static_cast<void>(attributes);
  }
  /// An element ends.
  virtual void end_element(View name) { static_cast<void>(name); }
  /// Character data; one run of text may come in several events.
  virtual void characters(View text) { static_cast<void>(text); }
  /// A comment.
  virtual void comment(View text) { static_cast<void>(text); }
  /// A CDATA section.
  virtual void cdata(View text) { static_cast<void>(text); }
  /// A warning or a recoverable error; the parse goes on. A fatal error is
  /// not passed here: it ends the parse and the call throws ParseError.
  virtual void warning(const Diagnostic &diagnostic) { static_cast<void>(diagnostic); }
};

/// A handler with UTF-8 texts.
using Handler = BasicHandler<std::string>;
/// A handler with UTF-16 texts.
using Handler16 = BasicHandler<std::u16string>;

/// The few events a caller may want, as functions; an empty one is skipped.
struct Callbacks {
  /// An element begins; the name and the attributes are views valid only
  /// during the call.
  std::function<void(std::string_view name, const std::vector<AttributeView> &attributes)>
      start_element;
  /// An element ends.
  std::function<void(std::string_view name)> end_element;
  /// Character data.
  std::function<void(std::string_view text)> characters;
};

/// Streams the file into handler, read as options say (their encoding aside:
/// a streamed file's encoding is detected; keep_blanks false leaves out the
/// character events made only of white space). Any name the file system
/// allows works. Throws IoError when the file cannot be read and ParseError
/// (after the events before the error) when it is not well-formed or over
/// the size bound; an exception thrown by the handler ends the parse and
/// leaves the call unchanged.
template <typename S>
ORNXML_API void parse_file(const std::filesystem::path &file, BasicHandler<S> &handler,
                           const ReadOptions &options = {});
/// Streams the text into handler; UTF-8 text is read as UTF-8 and UTF-16
/// text as UTF-16, whatever its declaration names. Throws as parse_file does.
template <typename S>
ORNXML_API void parse_text(TextView text, BasicHandler<S> &handler,
                           const ReadOptions &options = {});
/// Streams the file into the callbacks; throws as parse_file does.
ORNXML_API void parse_file(const std::filesystem::path &file, const Callbacks &callbacks,
                           const ReadOptions &options = {});
/// Streams the text into the callbacks; throws as parse_text does.
ORNXML_API void parse_text(TextView text, const Callbacks &callbacks,
                           const ReadOptions &options = {});

/// Streams a document that arrives in pieces (from a socket, a pipe) into a
/// handler: each push() delivers the events of what its bytes complete, and
/// finish() ends the document. S is std::string (UTF-8) or std::u16string
/// (UTF-16), as for the handler. Move-only.
///
/// @code
///   ornxml::PushParser parser(handler);
///   while ((n = read(fd, buffer, sizeof buffer)) > 0) parser.push({buffer, n});
///   parser.finish();
/// @endcode
template <typename S>
class ORNXML_API BasicPushParser {
  static_assert(is_text_type_v<S>,
                "ornxml gives text as std::string (UTF-8) or std::u16string (UTF-16) only");

 public:
  /// A parser that hands its events to handler (which must outlive it), reads
  /// as options say (as parse_file does) and names the document name in
  /// messages.
  explicit BasicPushParser(BasicHandler<S> &handler, const ReadOptions &options = {},
                           const std::string &name = "");
  /// Takes over other's parse; other is left without one.
  BasicPushParser(BasicPushParser &&other) noexcept;
  /// Ends this parse, unfinished, and takes over other's.
  BasicPushParser &operator=(BasicPushParser &&other) noexcept;
  /// Not copyable: a parse is under way.
  BasicPushParser(const BasicPushParser &) = delete;
  /// Not copyable: a parse is under way.
  BasicPushParser &operator=(const BasicPushParser &) = delete;
  /// Ends the parse, finished or not, without further events.
  ~BasicPushParser();

  /// Parses the next bytes of the document (any split works, also within a
  /// character). Throws ParseError at the first fatal error or past the size
  /// bound; an exception of the handler comes through unchanged. Once the
  /// parse has ended (finished, stopped by stop_parsing() or failed) it does
  /// nothing.
  void push(std::string_view bytes);
  /// Ends the document: the last events follow. Throws ParseError when the
  /// document is incomplete or there was none. Does nothing once the parse
  /// has ended.
  void finish();
  /// True once the parse has ended.
  bool finished() const noexcept;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

/// A push parser for a UTF-8 handler.
using PushParser = BasicPushParser<std::string>;
/// A push parser for a UTF-16 handler.
using PushParser16 = BasicPushParser<std::u16string>;

/// @cond
extern template class BasicPushParser<std::string>;
extern template class BasicPushParser<std::u16string>;
/// @endcond

}  // namespace ornxml
