// The smallest JSON writing the reading commands need.
#pragma once

#include <string>

namespace ornxml::tool {

// The text as a JSON string literal, quotes included; bytes of the text that
// are not UTF-8 become U+FFFD.
std::string JsonString(const std::string &strText);

}  // namespace ornxml::tool
