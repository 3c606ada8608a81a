// A receiver of the streaming adapter's events in libxml2's own UTF-8, for
// code inside the library that wants UTF-8 texts: nothing is converted or
// copied. Every text is valid only during its event. Attached through
// SaxSinks.
#pragma once

#include <string_view>

#include "OrnSaxParser.h"

class OrnSaxParser::Utf8EventSink {
 public:
  virtual ~Utf8EventSink() = default;
  virtual void StartDocument() = 0;
  virtual void EndDocument() = 0;
  // ppAttributes holds name and value pairs and ends with NULL; it is NULL
  // for an element without attributes.
  virtual void StartElement(std::string_view name, const char *const *ppAttributes) = 0;
  virtual void EndElement(std::string_view name) = 0;
  virtual void Characters(std::string_view text) = 0;
  virtual void Comment(std::string_view text) = 0;
  virtual void CDataBlock(std::string_view text) = 0;
  // The complete message of a warning, an error or a fatal error.
  virtual void Warning(std::string_view message) = 0;
  virtual void Error(std::string_view message) = 0;
  virtual void FatalError(std::string_view message) = 0;
};
