// How a command's PATH reaches its element: the slash path or the XPath of
// --index as the library's calls take it, or, where the library's lookup
// cannot take PATH as given (a prefixed step, an XPath with prefixes), the
// path of the element's positions that the tool found for it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "ToolDocument.h"

namespace ornxml::tool {

// The address the library's calls take: a slash path, or with an index an
// XPath location path.
struct ClassicAddress {
  COrnString path;
  std::optional<uint32_t> index;
};

// The prefixes an XPath of the command may use: every prefix the root element
// declares, "_" for its default namespace, then each -N PREFIX=URI, which
// wins. Throws CommandFailure (could not run) for a binding without "=".
ornxml::Namespaces Bindings(const ToolDocument &document, const std::vector<std::string> &namespaces);

// The address of the element PATH (with --index and -N) names. Throws
// CommandFailure: negative when there is no such element, could not run for
// an XPath libxml2 rejects.
ClassicAddress ResolveAddress(const ToolDocument &document, const CommandArguments &args);

// The element at a resolved address, as the modern layer's handle; throws
// CommandFailure (negative) naming PATH when there is none.
ornxml::Element ElementAt(const ToolDocument &document, const CommandArguments &args,
                          const ClassicAddress &address);

// PATH as messages name it: with its index when it has one.
std::string Where(const CommandArguments &args);

}  // namespace ornxml::tool
