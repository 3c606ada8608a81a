/// @file ornxml_streaming.hpp
/// Streaming a document through a handler without building a tree. The
/// events are those of the classic streaming call, in UTF-8 (Handler) or
/// UTF-16 (Handler16).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ornxml_element.hpp"
#include "ornxml_errors.hpp"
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

/// Streams the file into handler. Any name the file system allows works.
/// Throws IoError when the file cannot be read and ParseError (after the
/// events before the error) when it is not well-formed; an exception thrown
/// by the handler ends the parse and leaves the call unchanged.
template <typename S>
ORNXML_API void parse_file(const std::filesystem::path &file, BasicHandler<S> &handler);
/// Streams the text into handler; UTF-8 text is read as UTF-8 and UTF-16
/// text as UTF-16, whatever its declaration names. Throws as parse_file does.
template <typename S>
ORNXML_API void parse_text(TextView text, BasicHandler<S> &handler);
/// Streams the file into the callbacks; throws as parse_file does.
ORNXML_API void parse_file(const std::filesystem::path &file, const Callbacks &callbacks);
/// Streams the text into the callbacks; throws as parse_text does.
ORNXML_API void parse_text(TextView text, const Callbacks &callbacks);

}  // namespace ornxml
