#include "CommandTable.h"

#include <map>

namespace ornxml::tool {
namespace {

const std::map<std::string, uint32_t> kFileAttributes = {
    {"readonly", FILE_ATTRIBUTE_READONLY}, {"hidden", FILE_ATTRIBUTE_HIDDEN},
    {"system", FILE_ATTRIBUTE_SYSTEM},     {"archive", FILE_ATTRIBUTE_ARCHIVE},
    {"normal", FILE_ATTRIBUTE_NORMAL},
};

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
            for (const std::string &name : names) args.dwFileAttributes |= kFileAttributes.at(name);
          },
          "File attributes: readonly, hidden, system, archive, normal")
      ->delimiter(',')
      ->check(CLI::IsMember(FileAttributeNames()));
  command.add_flag("--force", args.bForce, "Replace an existing file");
  command
      .add_option("--encoding", args.strEncoding,
                  "UTF-8 (the default), or UTF-16 for the library's own template")
      ->transform(CLI::IsMember({"UTF-8", "UTF-16"}, CLI::ignore_case));
}

void AddValidateOptions(CLI::App &command, CommandArguments &args) {
  auto *dtd = command.add_option("--dtd", args.strDtd, "The DTD file");
  auto *xsd = command.add_option("--xsd", args.strXsd, "The XML Schema file");
  dtd->excludes(xsd);
}

void AddSelectOptions(CLI::App &command, CommandArguments &args) {
  command.add_flag("--xml", args.bXml,
                   "Print each node as XML (an element with its descendants), each ending with "
                   "a line feed; with --json, as JSON strings");
}

// The runner of a changing command.
std::function<int(const CommandArguments &)> Changing(const ChangeCommand &command) {
  return [command](const CommandArguments &args) { return RunChange(args, command); };
}

// Each change calls the plain form of its operation, or with --index the indexed form.
BOOL SetText(iCOrnXml &x, const Operands &o) {
  return o.index ? x.SetElementText(o.path, o.value, *o.index) : x.SetElementText(o.path, o.value);
}
BOOL Add(iCOrnXml &x, const Operands &o) {
  return o.index ? x.AddElement(o.path, o.name, *o.index) : x.AddElement(o.path, o.name);
}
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
BOOL RenameAttribute(iCOrnXml &x, const Operands &o) {
  return o.index ? x.RenameAttribute(o.path, o.name, o.value, *o.index)
                 : x.RenameAttribute(o.path, o.name, o.value);
}
BOOL DeleteAttribute(iCOrnXml &x, const Operands &o) {
  return o.index ? x.DeleteAttribute(o.path, o.name, *o.index) : x.DeleteAttribute(o.path, o.name);
}

}  // namespace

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
      {"select", "Print every result of an XPath 1.0 expression, one a line", {"XPATH"}, kJson | kXPath,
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
      {"validate", "Validate against a DTD or an XML Schema (0 valid, 1 invalid, 2 could not check)",
       {}, 0, AddValidateOptions, RunValidate},
      {"sax", "Stream the file and print its events in the layout of xmllint --sax", {}, 0, nullptr,
       RunSax},
  };
  return table;
}

}  // namespace ornxml::tool
