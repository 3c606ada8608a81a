// The generated documents the benchmarks read: a config-like document of a
// given size, a wide one (one element holding many children) and a deep one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Sections of settings with attributes, text (about one text in eight is not
// ASCII), comments and empty elements, until the text reaches cbTarget bytes.
std::string MakeConfigDocument(size_t cbTarget);

// The same document handed to write piece by piece (a section at a time), so
// that a document of any size can be produced in little memory. Stops early,
// returning false, when write returns false.
bool WriteConfigDocument(size_t cbTarget, const std::function<bool(const std::string &)> &write);

// The root element Wide holding cChildren elements Item1 ... ItemN, each with
// three attributes and a short text.
std::string MakeWideDocument(size_t cChildren);

// cLevels nested elements Node, each holding a Note before the next level;
// the innermost Node holds a Note and a text.
std::string MakeDeepDocument(size_t cLevels);
