/// @file ornxml_options.hpp
/// ornxml::ReadOptions: how a document is read, the same value for
/// Document::open and Document::parse, the streaming calls and the Reader.
#pragma once

#include <cstdint>
#include <string>

#include "ornxml_text.hpp"

namespace ornxml {

/// How a document is read. The defaults are safe for untrusted input: the
/// network is never used, no external entity or DTD is loaded, and libxml2's
/// limits hold (nesting depth, text size, the bound on how much text entity
/// references may stand for). Only huge and libxml2_options lift any of that.
struct ReadOptions {
  /// The document's encoding; empty to detect it. Only files and streams
  /// have one: text given as UTF-8 or UTF-16 is read as such.
  std::string encoding;
  /// libxml2's parser options (XML_PARSE_*) added to those below, for
  /// callers that need one this value does not name; 0 for none.
  int libxml2_options = 0;
  /// Keep text nodes that hold only white space between elements; false
  /// drops them (XML_PARSE_NOBLANKS).
  bool keep_blanks = true;
  /// Replace references to entities the document declares by their text, so
  /// the tree (or the Reader) holds text instead of entity reference nodes.
  /// An external entity is still never loaded: a reference to one is then a
  /// ParseError.
  bool substitute_entities = false;
  /// Lift libxml2's hard limits: elements nested deeper than 256 levels,
  /// texts over 10 MB, and the bound on entity expansion (XML_PARSE_HUGE).
  /// Only for trusted documents.
  bool huge = false;
  /// The largest document accepted, in bytes of the file, stream or text as
  /// given (0: no bound). A larger one is refused with a ParseError before
  /// its excess is read.
  std::uint64_t max_bytes = 0;
};

}  // namespace ornxml
