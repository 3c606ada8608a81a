// Plain output, one value a line: a value's line breaks, tabs and
// backslashes are written as the escapes \n, \r, \t and \\.
#pragma once

#include <string>

namespace ornxml::tool {

// The value with \, line feed, carriage return and tab escaped.
std::string Escaped(const std::string &value);

// The value escaped and, with its double quotes escaped as \", in double quotes.
std::string QuotedValue(const std::string &value);

}  // namespace ornxml::tool
