// Validating a document against an XML Schema while parsing it, without
// building its tree, as validate --xsd does at any size.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ornxml.hpp"

namespace ornxml::tool {

// The violations of the document in the file at strPath against the XML
// Schema in the file strXsd (empty: valid), found in one parse whose events
// go to libxml2's schema validator alone; messages name the file as the pull
// reader's walk names it. std::nullopt wherever that walk must answer
// instead: the schema cannot be loaded, the document cannot be read or is not
// well-formed, or it declares or refers to entities or carries xml:id, which
// the walk's tree treats beyond the validator's events. The walk then
// reports as it always did.
std::optional<std::vector<ornxml::Diagnostic>> StreamedSchemaViolations(const std::string &strPath,
                                                                         const std::string &strXsd, bool bHuge);

}  // namespace ornxml::tool
