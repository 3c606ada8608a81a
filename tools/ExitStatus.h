// The tool's exit statuses, one table for every command, and the failure
// that ends a command with one of them.
#pragma once

#include <string>

namespace ornxml::tool {

// Exit statuses, the same for every command.
enum ExitStatus { EXIT_DONE = 0, EXIT_NEGATIVE = 1, EXIT_CANNOT_RUN = 2 };

// What an exit status says, as --help, the man page and the README list it.
struct ExitStatusMeaning {
  ExitStatus status;
  const char *meaning;
};

inline constexpr ExitStatusMeaning kExitStatuses[] = {
    {EXIT_DONE, "done: the answer was printed or the change written"},
    {EXIT_NEGATIVE,
     "a negative answer: no element or attribute there, nothing selected, "
     "an invalid document, a change the library refused"},
    {EXIT_CANNOT_RUN,
     "could not run: a usage error, an input that cannot be read or is not "
     "well-formed, an output that cannot be written or exists, a DTD or schema "
     "that does not load, an invalid XPath"},
};

// A failure that ends the command with one line on standard error.
struct CommandFailure {
  ExitStatus status;
  std::string message;
};

}  // namespace ornxml::tool
