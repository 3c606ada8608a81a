// ornxml: read, change, list, validate and stream XML documents from a shell,
// through the OrnXml library.
#include <CLI/CLI.hpp>
#include <OrnXmlVersion.h>

#include <algorithm>
#include <iostream>
#include <map>

#include "Commands.h"
#include "ToolLog.h"

namespace {

struct Command {
  const char *name;
  const char *description;
  int (*run)(const CommandArguments &);
  std::vector<const char *> positionals;  // in order, after FILE
  bool bChanges;
  bool bAddressed;
};

// Binds a positional argument name to its field.
std::string *FieldFor(CommandArguments &args, const std::string &positional) {
  if (positional == "PATH") return &args.strPath;
  if (positional == "NAME" || positional == "OLD" || positional == "ROOT") return &args.strName;
  return &args.strValue;  // TEXT, VALUE, NEWNAME, NEW
}

const std::map<std::string, uint32_t> kFileAttributes = {
    {"readonly", FILE_ATTRIBUTE_READONLY}, {"hidden", FILE_ATTRIBUTE_HIDDEN},
    {"system", FILE_ATTRIBUTE_SYSTEM},     {"archive", FILE_ATTRIBUTE_ARCHIVE},
    {"normal", FILE_ATTRIBUTE_NORMAL},
};

}  // namespace

int main(int argc, char **argv) {
  const std::vector<Command> commands = {
      {"root", "Print the root element's name", RunRoot, {}, false, false},
      {"get", "Print the element's text", RunGet, {"PATH"}, false, true},
      {"attr", "Print the attribute's value", RunAttr, {"PATH", "NAME"}, false, true},
      {"list", "List the child elements with their attributes", RunList, {"PATH"}, false, true},
      {"attrs", "List the element's attributes, one name=value a line", RunAttrs, {"PATH"}, false, true},
      {"set", "Set the element's text", RunSet, {"PATH", "TEXT"}, true, true},
      {"add", "Add a child element", RunAdd, {"PATH", "NAME"}, true, true},
      {"rename", "Rename the element", RunRename, {"PATH", "NEWNAME"}, true, true},
      {"delete", "Delete the element", RunDelete, {"PATH"}, true, true},
      {"set-attr", "Set an attribute (added when missing)", RunSetAttr, {"PATH", "NAME", "VALUE"}, true, true},
      {"add-attr", "Add an attribute (same as set-attr)", RunAddAttr, {"PATH", "NAME", "VALUE"}, true, true},
      {"rename-attr", "Rename an attribute", RunRenameAttr, {"PATH", "OLD", "NEW"}, true, true},
      {"delete-attr", "Delete an attribute", RunDeleteAttr, {"PATH", "NAME"}, true, true},
      {"create", "Create a file holding an empty root element", RunCreate, {"ROOT"}, false, false},
      {"validate", "Validate against a DTD or an XML Schema (0 valid, 1 invalid, 2 could not check)",
       RunValidate, {}, false, false},
      {"sax", "Stream the file and print its events in the layout of xmllint --sax", RunSax, {},
       false, false},
  };

  CLI::App app{"Read, change, list, validate and stream XML documents.\n"
               "Without --index a PATH is a slash path from the root (case ignored; a path\n"
               "without \"/\" is the root); with --index N it is an XPath location path.\n"
               "Exit status: 0 done, 1 a negative answer, 2 could not run.",
               "ornxml"};
  app.set_version_flag("--version", "ornxml " ORNXML_VERSION_STRING);
  app.require_subcommand(1, 1);
  bool bTrace = false;
  app.add_flag("--trace", bTrace, "Print the library's trace log to standard error");
  app.fallthrough();

  CommandArguments args;
  std::vector<std::string> attributeNames;
  std::map<CLI::App *, const Command *> byApp;
  for (const Command &command : commands) {
    CLI::App *sub = app.add_subcommand(command.name, command.description);
    byApp[sub] = &command;
    sub->add_option("FILE", args.strFile, "The XML file")->required();
    for (const char *positional : command.positionals)
      sub->add_option(positional, *FieldFor(args, positional))->required();
    if (command.bAddressed)
      sub->add_option("--index", args.index, "Address PATH as an XPath location path with this element index");
    if (std::string(command.name) == "list" || std::string(command.name) == "attrs")
      sub->add_flag("--json", args.bJson, "Print JSON");
    if (command.bChanges) {
      auto *output = sub->add_option("--output", args.output.strOutput,
                                     "Write the changed document to this file; FILE stays untouched");
      sub->add_flag("--dry-run", args.output.bDryRun,
                    "Print the changed document on standard output and write nothing")
          ->excludes(output);
    }
    if (std::string(command.name) == "create")
      sub->add_option("--attributes", attributeNames, "File attributes: readonly, hidden, system, archive, normal")
          ->delimiter(',')
          ->check(CLI::IsMember([] {
            std::vector<std::string> names;
            for (const auto &entry : kFileAttributes) names.push_back(entry.first);
            return names;
          }()));
    if (std::string(command.name) == "validate") {
      auto *dtd = sub->add_option("--dtd", args.strDtd, "The DTD file");
      auto *xsd = sub->add_option("--xsd", args.strXsd, "The XML Schema file");
      dtd->excludes(xsd);
    }
  }

  if (argc > 1 && argv[1][0] != '-' &&
      std::none_of(commands.begin(), commands.end(),
                   [&](const Command &command) { return command.name == std::string(argv[1]); })) {
    std::cerr << "ornxml: unknown command " << argv[1] << " (see ornxml --help)\n";
    return EXIT_CANNOT_RUN;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &error) {
    const int status = app.exit(error);
    return status == 0 ? EXIT_DONE : EXIT_CANNOT_RUN;
  }

  for (const std::string &name : attributeNames) args.dwFileAttributes |= kFileAttributes.at(name);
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
