// Validating a document against a DTD file while parsing it, holding only
// the elements still open, as validate --dtd does at any size.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ornxml.hpp"

namespace ornxml::tool {

// The violations of the document in the file at strPath against the DTD in
// the file strDtd (empty: valid), found in one parse that frees every element
// once it is checked; messages name the file strName. std::nullopt when the
// document or the DTD declares entities of its own: an entity's replacement
// is checked only on a whole tree, and always with libxml2 2.13 or later,
// which deprecates the element-by-element checks. Throws CommandFailure (could not run) when
// the DTD cannot be loaded or the document is not well-formed.
std::optional<std::vector<ornxml::Diagnostic>> StreamedDtdViolations(const std::string &strPath,
                                                                      const std::string &strName,
                                                                      const std::string &strDtd, bool bHuge);

}  // namespace ornxml::tool
