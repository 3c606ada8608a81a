// The smallest JSON writing the reading commands need.
#pragma once

#include <string>

// The text as a JSON string literal, quotes included.
std::string JsonString(const std::string &strText);
