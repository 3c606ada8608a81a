// The path of a file in the tests' fixtures folder.
#pragma once

#include <string>

inline std::string FixturePath(const std::string &name) {
  return std::string(ORNXML_FIXTURE_DIR) + "/" + name;
}
