// The tool's commands as one table: each row names a command, its arguments,
// its help text, the shared options it takes and what runs it.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

#include "Commands.h"

namespace ornxml::tool {

// The shared options a command takes, as bits of Command::options.
enum OptionSet : unsigned {
  kAddressed = 1u << 0,  // --index: PATH is an XPath location path
  kChanges = 1u << 1,    // --output, --dry-run
  kJson = 1u << 2,       // --json
  kXPath = 1u << 3,      // -N: the command takes XPath expressions
  kFiles = 1u << 4,      // FILE... : one FILE or more
};

// One command of the tool.
struct Command {
  const char *name;
  const char *summary;
  std::vector<const char *> operands;  // the positional arguments after FILE, in order
  unsigned options;                    // OptionSet bits
  // Adds the options only this command takes; may be empty.
  std::function<void(CLI::App &, CommandArguments &)> addOwnOptions;
  std::function<int(const CommandArguments &)> run;
};

// Every command, in the order --help lists them.
const std::vector<Command> &CommandTable();

}  // namespace ornxml::tool
