// The layer's one check of what a caller's names and texts must be before
// they are stored in a tree, so that no entry writes a file that cannot be
// read back: a text is well-formed UTF-8, or UTF-16 without a lone surrogate,
// and holds only characters XML 1.0 allows (no NUL, no control other than
// tab, line feed and carriage return, no U+FFFE or U+FFFF); a name is such a
// text and an XML name, with at most one prefix, that declares no namespace;
// a prefix must be declared where the name is used ("xml" always is).
// Entries answering bool or std::optional refuse with false or std::nullopt
// and change nothing; entries answering an object throw UsageError.
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>

#include "NameBinding.h"
#include "ornxml_text.hpp"

namespace ornxml::detail {

// True when text may be stored; utf8 is then its UTF-8 form: a view of the
// caller's characters when they are UTF-8, else of buffer, which receives
// the conversion.
bool StorableText(TextView text, std::string &buffer, std::string_view &utf8);

// The same for a qualified name: one XML name, or a prefix and a local name
// joined by one colon, and no namespace declaration ("xmlns", "xmlns:p").
bool StorableName(TextView name, std::string &buffer, std::string_view &utf8);

// StorableText, throwing UsageError "what is not ..." when it refuses.
std::string_view RequireText(TextView text, std::string &buffer, const char *what);
// StorableName, throwing UsageError "not an XML name: ..." when it refuses.
std::string_view RequireName(TextView name, std::string &buffer);

// The namespace and local name that a storable name takes for something
// created on or below pElement: a prefix declared on pElement or an ancestor
// gives its namespace, no prefix none. pElement NULL stands for a place where
// no prefix is declared (a new root). std::nullopt when the name is not
// storable or its prefix is not declared there.
std::optional<BoundName> StorableNameOn(xmlNodePtr pElement, TextView name);

// StorableNameOn, throwing UsageError that names the refused name and why.
BoundName RequireNameOn(xmlNodePtr pElement, TextView name);

}  // namespace ornxml::detail
