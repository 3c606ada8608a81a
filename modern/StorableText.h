// The one check of what a caller's names and texts must be before the layer
// stores them: UTF-8 (or UTF-16) that XML allows, no NUL, names that are XML
// names. Every building call of the layer goes through it, so that each
// refuses the same inputs the same way.
#pragma once

#include <string>
#include <string_view>

#include "ornxml_text.hpp"

namespace ornxml::detail {

// The UTF-8 form of text: a view of the caller's characters when they are
// UTF-8, else of buffer, which receives the conversion. std::nullopt-like
// empty optional when the text is not storable: invalid UTF-8 or UTF-16, or
// a character XML 1.0 does not allow (NUL included).
bool StorableText(TextView text, std::string &buffer, std::string_view &utf8);

// The same for a qualified name: one XML name, or a prefix and a local name
// joined by one colon, and no namespace declaration ("xmlns", "xmlns:p").
bool StorableName(TextView name, std::string &buffer, std::string_view &utf8);

// StorableText, throwing UsageError "what is ..." when it refuses.
std::string_view RequireText(TextView text, std::string &buffer, const char *what);
// StorableName, throwing UsageError "not an XML name: ..." when it refuses.
std::string_view RequireName(TextView name, std::string &buffer);

}  // namespace ornxml::detail
