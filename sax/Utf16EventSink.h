// A receiver of the streaming adapter's element and text events in UTF-16,
// for code inside the library that wants views of the converted texts: no
// attribute record is made, so none has to be freed. The other events still
// reach the adapter's handler. Every text is valid only during its event.
// Attached through SaxSinks.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "OrnSaxParser.h"

class OrnSaxParser::Utf16EventSink {
 public:
  // The name and value of each attribute of a start tag, in document order.
  using Attributes = std::vector<std::pair<std::u16string_view, std::u16string_view>>;

  virtual ~Utf16EventSink() = default;
  virtual void StartElement(std::u16string_view name, const Attributes &attributes) = 0;
  virtual void EndElement(std::u16string_view name) = 0;
  virtual void Characters(std::u16string_view text) = 0;
};
