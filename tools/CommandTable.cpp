/*
 * Builds the tool's command table and registers the CLI11 options of each command that has options
 * of its own. The edit options share state through args.edits: each operation option (-u, -i, -a,
 * -s, -r, -d, -m) pushes a new EditOperation as it is parsed, and each modifier option (-v, -x,
 * -t, -n) then changes the last one pushed. Because trigger_on_parse runs every callback in
 * command-line order, a modifier belongs to the operation written before it. The changing commands
 * all run through RunChange by way of Changing; each row's ChangeCommand supplies the library
 * call, the refusal text and the operand that text names. The table is built once, on the first
 * call, and is returned by reference.
 */
#include "CommandTable.h"

#include <libxml/xmlstring.h>

#include <map>

namespace ornxml::tool {
namespace {

// Maps each name --attributes accepts to its file attribute bit. std::map keeps the keys sorted,
// so FileAttributeNames yields them in alphabetical order.
const std::map<std::string, uint32_t> kFileAttributes = {
    {"readonly", FILE_ATTRIBUTE_READONLY}, {"hidden", FILE_ATTRIBUTE_HIDDEN},
    {"system", FILE_ATTRIBUTE_SYSTEM},     {"archive", FILE_ATTRIBUTE_ARCHIVE},
    {"normal", FILE_ATTRIBUTE_NORMAL},
};

// Takes the names from kFileAttributes itself, so the IsMember check and the at() lookup in the
// callback read the same set of keys.
std::vector<std::string> FileAttributeNames() {
  std::vector<std::string> names;
  for (const auto &entry : kFileAttributes) names.push_back(entry.first);
  return names;
}

void AddCreateOptions(CLI::App &command, CommandArguments &args) {
  command
      .add_option_function<std::vector<std::string>>(
          "--attributes",
          [&args](const std::vector<std::string> &names) {
            // Each name is ORed into dwFileAttributes, so "--attributes readonly,hidden" sets both
            // bits. A repeated name changes nothing, and the bits from an earlier --attributes are
            // kept.
            for (const std::string &name : names) args.dwFileAttributes |= kFileAttributes.at(name);
          },
          "File attributes: readonly, hidden, system, archive, normal")
      ->delimiter(',')
      ->check(CLI::IsMember(FileAttributeNames()));
  command.add_flag("--force", args.bForce, "Replace an existing file");
  // As a transform, IsMember with ignore_case replaces the given text with the listed spelling:
  // "utf-16" becomes "UTF-16", which RunCreate compares exactly.
  command
      .add_option("--encoding", args.strEncoding,
                  "UTF-8 (the default), or UTF-16 for the library's own template")
      ->transform(CLI::IsMember({"UTF-8", "UTF-16"}, CLI::ignore_case));
}

// RunValidate refuses to run unless exactly one of these four is given.
void AddValidateOptions(CLI::App &command, CommandArguments &args) {
  command.add_option("--dtd", args.strDtd, "The DTD file (checked while streaming)");
  command.add_option("--xsd", args.strXsd, "The XML Schema file (checked while streaming)");
  command.add_option("--rng", args.strRng, "The RELAX NG schema file (checked while streaming)");
  command.add_flag("--valid", args.bValid, "The DTD the document names or holds (checked while streaming)");
}

void AddSelectOptions(CLI::App &command, CommandArguments &args) {
  // With more than one FILE, RunSelect adds the prefix even without this flag.
  command.add_flag("-H,--with-filename", args.bWithFileNames,
                   "Begin each line with its FILE and \":\" (the default for several files)");
  command.add_flag("--xml", args.bXml,
                   "Print each node as XML (an element with its descendants), each ending with "
                   "a line feed; with --json, as JSON strings");
}

// The operation edit's latest operation option began; option names the
// option that belongs to it.
EditOperation &Latest(CommandArguments &args, const char *option) {
  // An option such as -v that comes before any operation finds edits empty. For example, "edit -v
  // x -u /a" fails on -v.
  if (args.edits.empty())
    throw CommandFailure{EXIT_CANNOT_RUN, std::string(option) + " belongs to an operation given before it"};
  return args.edits.back();
}

// Gives the latest operation its value: the text of -v, or the XPath of -x
// (bComputed).
void GiveValue(CommandArguments &args, const char *option, const std::string &value, bool bComputed) {
  // A later -v or -x for the same operation overwrites the earlier value, and the last of them
  // decides bComputed.
  EditOperation &operation = Latest(args, option);
  operation.value = value;
  operation.bHasValue = true;
  operation.bComputed = bComputed;
}

void AddEditOptions(CLI::App &command, CommandArguments &args) {
  // One row for each operation that takes a single XPath: its option names, its kind and its help
  // text.
  const struct {
    const char *names;
    EditOperation::Kind kind;
    const char *help;
  } operations[] = {
      {"-u,--update", EditOperation::kUpdate, "Set the value of every node XPATH selects to -v or -x"},
      {"-i,--insert", EditOperation::kInsertBefore, "Insert a node (-t, -n, -v) before every node selected"},
      {"-a,--append", EditOperation::kInsertAfter, "Insert a node (-t, -n, -v) after every node selected"},
      {"-s,--subnode", EditOperation::kAppend, "Add a node (-t, -n, -v) as the last child of every element"},
      {"-r,--rename", EditOperation::kRename, "Rename every element or attribute selected to -v"},
      {"-d,--delete", EditOperation::kDelete, "Delete every node selected"},
  };
  // The kind is captured by value because the operations array is local and is gone once
  // AddEditOptions returns, while the callback runs later, during parsing.
  for (const auto &operation : operations)
    command
        .add_option_function<std::string>(
            operation.names,
            [&args, kind = operation.kind](const std::string &xpath) {
              // Only kind and xpath are set here. The value, type and name come from the modifier
              // options that follow.
              EditOperation started;
              started.kind = kind;
              started.xpath = xpath;
              args.edits.push_back(started);
            },
            operation.help)
        ->type_name("XPATH")
        ->trigger_on_parse();
  // expected(2) makes CLI11 require exactly two values, so the at(0) and at(1) calls below always
  // find an element.
  command
      .add_option_function<std::vector<std::string>>(
          "-m,--move",
          [&args](const std::vector<std::string> &paths) {
            EditOperation started;
            started.kind = EditOperation::kMove;
            started.xpath = paths.at(0);
            started.destination = paths.at(1);
            args.edits.push_back(started);
          },
          "Move every node XPATH selects into the one element DEST selects, as its last child")
      ->type_name("XPATH DEST")
      ->expected(2)
      ->trigger_on_parse();
  command
      .add_option_function<std::string>(
          "-v,--value",
          [&args](const std::string &text) {
            // Text that is not valid UTF-8 is refused with EXIT_CANNOT_RUN before it is recorded.
            if (!xmlCheckUTF8(reinterpret_cast<const xmlChar *>(text.c_str())))
              throw CommandFailure{EXIT_CANNOT_RUN, "-v: not UTF-8"};
            GiveValue(args, "-v", text, false);
          },
          "The text of the operation before it (stored as it is), or the new name of -r")
      ->type_name("TEXT")
      ->trigger_on_parse();
  // Stores the XPath as the operation's value with bComputed set, so the value is computed per
  // node rather than stored as text.
  command
      .add_option_function<std::string>(
          "-x,--expr",
          [&args](const std::string &xpath) {
            GiveValue(args, "-x", xpath, true);
          },
          "An XPath whose string value, with each node as context, is the text of -u")
      ->type_name("XPATH")
      ->trigger_on_parse();
  command
      .add_option_function<std::string>(
          "-t,--type",
          [&args](const std::string &type) {
            // attr and text map to their own kinds. Any other value, which after the check is
            // elem, gives kElement.
            Latest(args, "-t").type = type == "attr"   ? EditOperation::kAttribute
                                      : type == "text" ? EditOperation::kText
                                                       : EditOperation::kElement;
          },
          "What -i, -a and -s create: elem (the default), attr or text")
      ->check(CLI::IsMember({"elem", "attr", "text"}))
      ->trigger_on_parse();
  // The validator reports success with an empty string and failure with "not UTF-8", following
  // CLI11's convention for validators.
  command
      .add_option_function<std::string>(
          "-n,--name", [&args](const std::string &name) { Latest(args, "-n").name = name; },
          "The name of the element or attribute -i, -a and -s create")
      ->check(CLI::Validator(
          [](std::string &name) -> std::string {
            return xmlCheckUTF8(reinterpret_cast<const xmlChar *>(name.c_str())) ? "" : "not UTF-8";
          },
          "", "UTF-8"))
      ->trigger_on_parse();
  command.add_flag("--allow-empty", args.bAllowEmpty,
                   "An XPath that selects nothing is no failure: the operation changes nothing");
}

void AddFormatOptions(CLI::App &command, CommandArguments &args) {
  FormatOptions &format = args.format;
  // Limits --indent to between 0 and 60 blanks per level.
  auto *indent = command.add_option("--indent", format.indent, "Indent each level by N blanks (2)")
                     ->check(CLI::Range(0, 60));
  auto *tab = command.add_flag("--tab", format.bTab, "Indent each level by a tab");
  auto *none = command.add_flag("--no-indent", format.bNoIndent, "Each element on a line of its own, not indented");
  auto *c14n = command.add_flag("--c14n", format.bCanonical, "Write canonical XML 1.0 (with comments)");
  auto *exclusive = command.add_flag("--exclusive", format.bExclusive,
                                     "With --c14n: exclusive canonical XML 1.0");
  auto *encoding = command.add_option("--encoding", format.encoding,
                                      "Write in this encoding (the document's own by default)");
  auto *omit = command.add_flag("--omit-declaration", format.bOmitDeclaration, "Write no XML declaration");
  auto *inPlace = command.add_flag("--in-place", format.bInPlace, "Replace FILE, the crash-safe way");
  auto *output = command.add_option("--output", args.output.strOutput, "Write to this file (\"-\": standard output)");
  // The three layout choices exclude one another in pairs, so at most one of --indent, --tab and
  // --no-indent can be given.
  indent->excludes(tab)->excludes(none);
  tab->excludes(none);
  // --exclusive is refused unless --c14n is given too.
  exclusive->needs(c14n);
  // Canonical output has a fixed form of its own, so --c14n refuses the layout, encoding and
  // declaration options.
  for (CLI::Option *layout : {indent, tab, none, encoding, omit}) c14n->excludes(layout);
  // --in-place writes back to FILE, so naming another target with --output as well is refused.
  inPlace->excludes(output);
}

// The runner of a changing command.
std::function<int(const CommandArguments &)> Changing(const ChangeCommand &command) {
  // The ChangeCommand is captured by value, so the runner keeps its own copy after the temporary
  // written in the table's initializer is gone.
  return [command](const CommandArguments &args) { return RunChange(args, command); };
}

// Each change calls the plain form of its operation, or with --index the indexed form.
BOOL SetText(iCOrnXml &x, const Operands &o) {
  return o.index ? x.SetElementText(o.path, o.value, *o.index) : x.SetElementText(o.path, o.value);
}
BOOL Add(iCOrnXml &x, const Operands &o) {
  return o.index ? x.AddElement(o.path, o.name, *o.index) : x.AddElement(o.path, o.name);
}
// o.value holds NEWNAME here, since OperandField maps NEWNAME to strValue.
BOOL Rename(iCOrnXml &x, const Operands &o) {
  return o.index ? x.RenameElement(o.path, o.value, *o.index) : x.RenameElement(o.path, o.value);
}
BOOL Delete(iCOrnXml &x, const Operands &o) {
  return o.index ? x.DeleteElement(o.path, *o.index) : x.DeleteElement(o.path);
}
BOOL SetAttribute(iCOrnXml &x, const Operands &o) {
  return o.index ? x.SetAttributeValue(o.path, o.name, o.value, *o.index)
                 : x.SetAttributeValue(o.path, o.name, o.value);
}
BOOL AddAttribute(iCOrnXml &x, const Operands &o) {
  return o.index ? x.AddAttribute(o.path, o.name, o.value, *o.index)
                 : x.AddAttribute(o.path, o.name, o.value);
}
// o.name is the old attribute name (OLD maps to strName) and o.value the new one (NEW maps to
// strValue).
BOOL RenameAttribute(iCOrnXml &x, const Operands &o) {
  return o.index ? x.RenameAttribute(o.path, o.name, o.value, *o.index)
                 : x.RenameAttribute(o.path, o.name, o.value);
}
BOOL DeleteAttribute(iCOrnXml &x, const Operands &o) {
  return o.index ? x.DeleteAttribute(o.path, o.name, *o.index) : x.DeleteAttribute(o.path, o.name);
}

}  // namespace

// Each row gives the name, summary, operands after FILE, OptionSet bits, own-options adder (or
// nullptr) and runner. The function-local static is built on the first call only. In each
// ChangeCommand, the trailing booleans switch RunChange's extra checks on or off for that command.
const std::vector<Command> &CommandTable() {
  static const std::vector<Command> table = {
      {"root", "Print the root element's name", {}, kJson, nullptr, RunRoot},
      {"get", "Print the element's text", {"PATH"}, kAddressed | kJson, nullptr, RunGet},
      {"attr", "Print the attribute's value", {"PATH", "NAME"}, kAddressed | kJson, nullptr,
       RunAttr},
      {"list", "List the child elements with their attributes", {"PATH"}, kAddressed | kJson,
       nullptr, RunList},
      {"attrs", "List the element's attributes, one name=value a line", {"PATH"},
       kAddressed | kJson, nullptr, RunAttrs},
      {"select", "Print every result of an XPath 1.0 expression, one a line", {"XPATH"}, kJson | kXPath | kFiles,
       AddSelectOptions, RunSelect},
      {"set", "Set the element's text", {"PATH", "TEXT"}, kAddressed | kChanges, nullptr,
       Changing({SetText, "the library refused the text", nullptr, false})},
      {"add", "Add a child element", {"PATH", "NAME"}, kAddressed | kChanges, nullptr,
       Changing({Add, "invalid element name", "NAME", false})},
      {"rename", "Rename the element", {"PATH", "NEWNAME"}, kAddressed | kChanges, nullptr,
       Changing({Rename, "invalid element name", "NEWNAME", false})},
      {"delete", "Delete the element", {"PATH"}, kAddressed | kChanges, nullptr,
       Changing({Delete, "the library refused to delete the element", nullptr, false, true})},
      {"set-attr", "Set an attribute (added when missing)", {"PATH", "NAME", "VALUE"},
       kAddressed | kChanges, nullptr,
       Changing({SetAttribute, "invalid attribute name or value", "NAME", false})},
      {"add-attr", "Add an attribute (same as set-attr)", {"PATH", "NAME", "VALUE"},
       kAddressed | kChanges, nullptr,
       Changing({AddAttribute, "invalid attribute name or value", "NAME", false})},
      {"rename-attr", "Rename an attribute", {"PATH", "OLD", "NEW"}, kAddressed | kChanges, nullptr,
       Changing({RenameAttribute, "invalid attribute name", "NEW", true, false, true})},
      {"delete-attr", "Delete an attribute", {"PATH", "NAME"}, kAddressed | kChanges, nullptr,
       Changing({DeleteAttribute, "the library refused to delete the attribute", nullptr, true})},
      {"create", "Create a file holding an empty root element", {"ROOT"}, 0, AddCreateOptions,
       RunCreate},
      {"validate", "Validate against a DTD, an XML Schema or RELAX NG (0 valid, 1 invalid, 2 could not check)",
       {}, kFiles, AddValidateOptions, RunValidate},
      {"sax", "Stream the file and print its events in the layout of xmllint --sax", {}, 0, nullptr,
       RunSax},
      {"format", "Write the document indented, canonical or in another encoding", {}, 0,
       AddFormatOptions, RunFormat},
      {"edit", "Apply operations in order, each to every node its XPath selects, and save once", {},
       kChanges | kXPath, AddEditOptions, RunEdit},
  };
  return table;
}

}  // namespace ornxml::tool
