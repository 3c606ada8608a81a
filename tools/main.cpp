// ornxml: read, change, list, validate and stream XML documents from a shell,
// through the OrnXml library.
#include <CLI/CLI.hpp>
#include <OrnXmlVersion.h>

#include <libxml/xmlstring.h>
#include <signal.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>

#include "CommandTable.h"
#include "StandardStreams.h"
#include "ToolLog.h"

namespace ornxml::tool {
namespace {

// Texts go into documents as UTF-8; anything else would be stored as U+FFFD.
const CLI::Validator kUtf8(
    [](std::string &text) -> std::string {
      return xmlCheckUTF8(reinterpret_cast<const xmlChar *>(text.c_str())) ? "" : "not UTF-8";
    },
    "", "UTF-8");

// A file name; the empty one names no file (and would otherwise mean FILE).
const CLI::Validator kFileName(
    [](std::string &name) -> std::string { return name.empty() ? "an empty name names no file" : ""; },
    "", "FILE");

// Adds the command's arguments and options, as its row in the table says.
CLI::App *AddCommand(CLI::App &app, const Command &command, CommandArguments &args) {
  CLI::App *sub = app.add_subcommand(command.name, command.summary);
  if (command.options & kFiles)
    sub->add_option("FILE", args.files, "The XML files")->required()->check(kFileName);
  else
    sub->add_option("FILE", args.strFile, "The XML file")->required()->check(kFileName);
  // After FILE... an operand is taken from the end by TakeOperandsAfterFiles.
  for (const char *operand : command.operands)
    sub->add_option(operand, args.*OperandField(operand))->required(!(command.options & kFiles))->check(kUtf8);
  if (command.options & kAddressed)
    sub->add_option("--index", args.index, "Address PATH as an XPath location path with this element index");
  if (command.options & (kAddressed | kXPath))
    sub->add_option("-N", args.namespaces,
                    "Bind PREFIX=URI for an XPath; the root's own prefixes are bound, and \"_\" to "
                    "its default namespace, unless -N binds them");
  if (command.options & kJson)
    sub->add_flag("--json", args.bJson, "Print JSON (see the man page for the shape)");
  if (command.options & kChanges) {
    auto *output = sub->add_option("--output", args.output.strOutput,
                                   "Write the changed document to this file; FILE stays untouched")
                       ->check(kFileName);
    sub->add_flag("--dry-run", args.output.bDryRun,
                  "Print the changed document on standard output and write nothing")
        ->excludes(output);
  }
  if (command.addOwnOptions) command.addOwnOptions(*sub, args);
  return sub;
}

// CLI11 gives every positional argument to FILE...; the last one is the
// operand that follows them (select's XPATH).
void TakeOperandsAfterFiles(const Command &command, CommandArguments &args) {
  if (!(command.options & kFiles) || command.operands.empty()) return;
  std::string &operand = args.*OperandField(command.operands.front());
  if (operand.empty() && args.files.size() > 1) {
    operand = args.files.back();
    args.files.pop_back();
  }
  if (operand.empty())
    throw CommandFailure{EXIT_CANNOT_RUN, std::string(command.operands.front()) + " is required"};
}

bool IsCommand(const std::string &name) {
  const auto &table = CommandTable();
  return std::any_of(table.begin(), table.end(),
                     [&](const Command &command) { return name == command.name; });
}

// The command a command line names, for the prefix of its error lines:
// "ornxml get:", or "ornxml:" when it names none.
std::string ErrorPrefix(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (IsCommand(argv[i])) return std::string("ornxml ") + argv[i] + ": ";
  return "ornxml: ";
}

// The text broken at blanks into lines of at most 80 columns, each line
// after the first indented by indent blanks.
std::string Wrapped(const std::string &text, size_t indent) {
  std::string wrapped, word;
  std::istringstream words(text);
  size_t column = indent;
  while (words >> word) {
    if (column + 1 + word.size() > 80) {
      wrapped += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!wrapped.empty()) {
      wrapped += ' ';
      ++column;
    }
    wrapped += word;
    column += word.size();
  }
  return wrapped;
}

std::string ExitStatusFooter() {
  std::string footer = "Exit status, the same for every command:";
  for (const ExitStatusMeaning &row : kExitStatuses)
    footer += "\n  " + std::to_string(row.status) + "  " + Wrapped(row.meaning, 5);
  return footer;
}

// CLI11 from 2.6 reflows descriptions and footers into paragraphs; the exit
// table is laid out by hand, so the switches that keep it are turned on
// where the formatter has them.
template <typename F>
auto KeepHandLayout(F &formatter, int)
    -> decltype(formatter.enable_footer_formatting(false), void()) {
  formatter.enable_footer_formatting(false);
  formatter.enable_description_formatting(false);
}
template <typename F>
void KeepHandLayout(F &, long) {}

int Main(int argc, char **argv) {
  CLI::App app{"Read, change, list, validate and stream XML documents.\n"
               "Without --index a PATH is a slash path from the root (case ignored; a path\n"
               "without \"/\" is the root); with --index N it is an XPath location path.",
               "ornxml"};
  const auto formatter = std::make_shared<CLI::Formatter>();
  KeepHandLayout(*formatter, 0);
  app.formatter(formatter);
  app.footer(ExitStatusFooter());
  app.set_version_flag("--version", "ornxml " ORNXML_VERSION_STRING);
  app.require_subcommand(1, 1);
  bool bTrace = false;
  CommandArguments args;
  bool &bQuiet = args.bQuiet;
  app.add_flag("--trace", bTrace, "Print the library's trace log to standard error");
  app.add_flag("--huge", args.bHuge,
               "Read documents with libxml2's huge-document option: no limit on depth, text "
               "size or entity expansion");
  const CLI::Option *quiet =
      app.add_flag("-q,--quiet", bQuiet, "Print no error messages; the exit status tells");
  app.fallthrough();

  std::map<CLI::App *, const Command *> byApp;
  for (const Command &command : CommandTable()) byApp[AddCommand(app, command, args)] = &command;

  const std::string prefix = ErrorPrefix(argc, argv);
  try {
    if (argc > 1 && argv[1][0] != '-' && !IsCommand(argv[1]))
      throw CommandFailure{EXIT_CANNOT_RUN,
                           "unknown command " + std::string(argv[1]) + " (see ornxml --help)"};
    try {
      app.parse(argc, argv);
    } catch (const CLI::Success &success) {
      return app.exit(success);  // --help, --version
    } catch (const CLI::ParseError &error) {
      // Newer CLI11 sets the flag's variable only once parsing succeeded.
      bQuiet = bQuiet || quiet->count() > 0;
      throw CommandFailure{EXIT_CANNOT_RUN, error.what()};
    }
    InstallToolLog(bTrace);
    QuietLibxml2Messages(bTrace);
    const Command &command = *byApp.at(app.get_subcommands().front());
    TakeOperandsAfterFiles(command, args);
    const int status = command.run(args);
    FlushStandardOutput();
    return status;
  } catch (const CommandFailure &failure) {
    std::istringstream lines(failure.message);
    for (std::string line; !bQuiet && std::getline(lines, line);) std::cerr << prefix << line << "\n";
    return failure.status;
  }
}

}  // namespace
}  // namespace ornxml::tool

int main(int argc, char **argv) {
  // A file-size limit fails the write with EFBIG, which the save reports and
  // cleans up after, instead of ending the process mid-save.
  signal(SIGXFSZ, SIG_IGN);
  ornxml::tool::UseStandardOutputBuffer();
  return ornxml::tool::Main(argc, argv);
}
