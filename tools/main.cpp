// ornxml: read, change, list, validate and stream XML documents from a shell,
// through the OrnXml library.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <map>

#include "CommandTable.h"
#include "ToolLog.h"

namespace ornxml::tool {
namespace {

// Adds the command's arguments and options, as its row in the table says.
CLI::App *AddCommand(CLI::App &app, const Command &command, CommandArguments &args) {
  CLI::App *sub = app.add_subcommand(command.name, command.summary);
  sub->add_option("FILE", args.strFile, "The XML file")->required();
  for (const char *operand : command.operands)
    sub->add_option(operand, args.*OperandField(operand))->required();
  if (command.options & kAddressed)
    sub->add_option("--index", args.index, "Address PATH as an XPath location path with this element index");
  if (command.options & kJson) sub->add_flag("--json", args.bJson, "Print JSON");
  if (command.options & kChanges) {
    auto *output = sub->add_option("--output", args.output.strOutput,
                                   "Write the changed document to this file; FILE stays untouched");
    sub->add_flag("--dry-run", args.output.bDryRun,
                  "Print the changed document on standard output and write nothing")
        ->excludes(output);
  }
  if (command.addOwnOptions) command.addOwnOptions(*sub, args);
  return sub;
}

bool IsCommand(const std::string &name) {
  const auto &table = CommandTable();
  return std::any_of(table.begin(), table.end(),
                     [&](const Command &command) { return name == command.name; });
}

int Main(int argc, char **argv) {
  CLI::App app{"Read, change, list, validate and stream XML documents.\n"
               "Without --index a PATH is a slash path from the root (case ignored; a path\n"
               "without \"/\" is the root); with --index N it is an XPath location path.\n"
               "Exit status: 0 done, 1 a negative answer, 2 could not run.",
               "ornxml"};
  app.set_version_flag("--version", "ornxml " ORNXML_VERSION);
  app.require_subcommand(1, 1);
  bool bTrace = false;
  app.add_flag("--trace", bTrace, "Print the library's trace log to standard error");
  app.fallthrough();

  CommandArguments args;
  std::map<CLI::App *, const Command *> byApp;
  for (const Command &command : CommandTable()) byApp[AddCommand(app, command, args)] = &command;

  if (argc > 1 && argv[1][0] != '-' && !IsCommand(argv[1])) {
    std::cerr << "ornxml: unknown command " << argv[1] << " (see ornxml --help)\n";
    return EXIT_CANNOT_RUN;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &error) {
    const int status = app.exit(error);
    return status == 0 ? EXIT_DONE : EXIT_CANNOT_RUN;
  }

  InstallToolLog(bTrace);
  QuietLibxml2Messages(bTrace);
  const Command *command = byApp.at(app.get_subcommands().front());
  try {
    return command->run(args);
  } catch (const CommandFailure &failure) {
    std::cerr << "ornxml " << command->name << ": " << failure.message << "\n";
    return failure.status;
  }
}

}  // namespace
}  // namespace ornxml::tool

int main(int argc, char **argv) { return ornxml::tool::Main(argc, argv); }
