// What `ornxml format` writes: the document indented, canonical, or in
// another encoding, as libxml2 serialises it.
#pragma once

#include <string>

#include "ornxml.hpp"

namespace ornxml::tool {

// How format writes the document.
struct FormatOptions {
  unsigned indent = 2;          // --indent N: blanks a level
  bool bTab = false;            // --tab: a tab a level
  bool bNoIndent = false;       // --no-indent: a line for each element, no indentation
  bool bCanonical = false;      // --c14n: canonical XML 1.0
  bool bExclusive = false;      // --exclusive: exclusive canonical XML 1.0
  std::string encoding;         // --encoding; empty: the document's own, or UTF-8
  bool bOmitDeclaration = false;  // --omit-declaration
  bool bInPlace = false;        // --in-place: FILE is replaced
};

// How format reads the document: white space between elements is dropped
// for indenting and kept for the canonical form.
ornxml::ReadOptions FormatReadOptions(const FormatOptions &options, bool bHuge);

// Writes the document as format writes it to fd, as libxml2 serialises it,
// without a copy of the whole. Returns false, with errno set, when a write
// fails; throws CommandFailure (could not run) for an encoding libxml2 cannot
// write.
bool WriteFormatted(const ornxml::Document &document, const FormatOptions &options, int fd);

}  // namespace ornxml::tool
