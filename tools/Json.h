// The smallest JSON writing the reading commands need.
#pragma once

#include <string>

namespace ornxml::tool {

// The text as a JSON string literal, quotes included.
std::string JsonString(const std::string &strText);

}  // namespace ornxml::tool
