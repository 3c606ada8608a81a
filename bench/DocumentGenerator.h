// The generated documents the benchmarks read: a config-like document of a
// given size, a wide one (one element holding many children) and a deep one.
#pragma once

#include <cstddef>
#include <string>

// Sections of settings with attributes, text (about one text in eight is not
// ASCII), comments and empty elements, until the text reaches cbTarget bytes.
std::string MakeConfigDocument(size_t cbTarget);

// The root element Wide holding cChildren elements Item1 ... ItemN, each with
// three attributes and a short text.
std::string MakeWideDocument(size_t cChildren);

// cLevels nested elements Node, each holding a Note before the next level;
// the innermost Node holds a Note and a text.
std::string MakeDeepDocument(size_t cLevels);
