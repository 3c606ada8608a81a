/*
 * Implements the runner of each command. The reading commands open FILE through ToolDocument,
 * resolve the address into a ClassicAddress, and then call either the plain or the indexed form of
 * the classic iCOrnXml interface, or work on the ornxml::Element it names. They print values
 * escaped, or as JSON with --json. Every changing command goes through RunChange, which checks its
 * preconditions, calls the row's change and writes the document only after that change succeeds.
 * Failures are thrown as CommandFailure with a status: EXIT_NEGATIVE when something is missing or
 * refused, EXIT_CANNOT_RUN when the command could not run. validate and select gather the failures
 * of single files, so one bad file does not stop the others from being processed.
 */
#include "Commands.h"

#include <libxml/xmlerror.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <functional>
#include <iostream>
#include <vector>

#include "HeldSignals.h"
#include "Json.h"
#include "OrnFileSystem.h"
#include "PlainText.h"
#include "DtdValidation.h"
#include "SchemaValidation.h"
#include "ElementAddress.h"
#include "FileReplacement.h"
#include "ornxml_reader.hpp"
#include "ToolXPath.h"
#include "SaxPrinter.h"
#include "ToolLog.h"

namespace ornxml::tool {
namespace {

// Runs the plain form of an operation, or for an indexed address its indexed form.
BOOL Addressed(const ClassicAddress &address, const std::function<BOOL()> &plain,
               const std::function<BOOL(DWORD)> &indexed) {
  // The address's optional index decides the form: when it is present, its value is passed to the
  // indexed call.
  return address.index ? indexed(*address.index) : plain();
}

// Prints one value on its own line: escaped, or with --json as a JSON string.
void PrintValue(const CommandArguments &args, const std::string &value) {
  // Adds a line feed after every value, including an empty one.
  std::cout << (args.bJson ? JsonString(value) : Escaped(value)) << "\n";
}

// Opens FILE for a command that addresses an element, and finds it.
ClassicAddress OpenAddressed(ToolDocument &document, const CommandArguments &args) {
  // The address is resolved only after the document is open, because ResolveAddress works on the
  // document it is given.
  document.Open(args.strFile, args.bHuge);
  return ResolveAddress(document, args);
}

// The value of the element's attribute NAME; throws CommandFailure when the
// element has none.
std::string RequireAttribute(iCOrnXml &xml, const CommandArguments &args,
                             const ClassicAddress &address) {
  // The path and the UTF-16 name are bound once, so the plain and indexed lambdas read the same
  // operands.
  const COrnString &path = address.path, name = Wide(args.strName);
  COrnString strValue;
  // Any false result from the library, for either form, is reported as a missing attribute, with
  // EXIT_NEGATIVE.
  if (!Addressed(
          address, [&] { return xml.ReadAttribut(path, name, strValue); },
          [&](DWORD i) { return xml.ReadAttribut(path, name, strValue, i); }))
    throw CommandFailure{EXIT_NEGATIVE, "no attribute " + args.strName + " at " + Where(args)};
  return strValue.ToUtf8();
}

std::vector<std::pair<std::string, std::string>> NamesAndValues(
    const std::vector<ornxml::Attribute> &attributes) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const ornxml::Attribute &attribute : attributes) pairs.emplace_back(attribute.name, attribute.value);
  return pairs;
}

// For example, {("id", "1")} gives [{"name": "id", "value": "1"}], and an empty list gives [].
std::string AttributesJson(const std::vector<std::pair<std::string, std::string>> &attributes) {
  std::string out = "[";
  for (size_t i = 0; i < attributes.size(); ++i)
    out += (i ? ", " : "") + std::string("{\"name\": ") + JsonString(attributes[i].first) +
           ", \"value\": " + JsonString(attributes[i].second) + "}";
  return out + "]";
}

// "a.xml" gives ".", "/a.xml" gives "/", and "d/a.xml" gives "d". The root case is kept apart
// because substr(0, 0) would give an empty string.
std::string DirectoryOf(const std::string &strFile) {
  const size_t slash = strFile.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : strFile.substr(0, slash);
}

// Refuses a FILE that create cannot make: one in a folder it cannot write,
// and an existing one unless --force.
void RequireCreatable(const CommandArguments &args) {
  const std::string directory = DirectoryOf(args.strFile);
  // Checks write access to the folder rather than the file, since the file may not exist yet.
  // errno is read straight after the failing access call.
  if (access(directory.c_str(), W_OK) != 0)
    throw CommandFailure{EXIT_CANNOT_RUN, directory + ": " + strerror(errno)};
  struct stat info;
  // lstat also finds a symbolic link, even a dangling one, so a link at FILE counts as existing
  // and needs --force.
  if (!args.bForce && lstat(args.strFile.c_str(), &info) == 0)
    throw CommandFailure{EXIT_CANNOT_RUN, args.strFile + ": exists (--force replaces it)"};
}

// Creates the file with the library's own UTF-16 template.
int CreateUtf16File(const CommandArguments &args) {
  ClassicObject document;
  // Cleared first, so any reason found afterwards comes from this CreateXMLFile call only.
  ClearLibraryReason();
  BOOL bCreated;
  {
    const HeldSignals held;  // an interrupted save would leave its temporary file
    bCreated = document.Xml().CreateXMLFile(Wide(args.strFile), args.dwFileAttributes, Wide(args.strName));
  }
  // A recorded library reason means the write itself failed (cannot run). Without one, the name is
  // the refusal this message assumes, so the result is negative.
  if (!bCreated && !LibraryReason().empty())
    throw CommandFailure{EXIT_CANNOT_RUN, WithLibraryReason(args.strFile + ": not created")};
  if (!bCreated)
    throw CommandFailure{EXIT_NEGATIVE,
                         args.strFile + ": not created (invalid root element name " + args.strName + "?)"};
  return EXIT_DONE;
}

// Takes every write permission away, as the read-only file attribute does.
void MakeReadOnly(const std::string &file) {
  struct stat info;
  // The mask 07555 clears the write bits 0222 and keeps all the others; for example, mode 0644
  // becomes 0444. errno comes from whichever of stat and chmod failed.
  if (stat(file.c_str(), &info) != 0 || chmod(file.c_str(), info.st_mode & 07555) != 0)
    throw CommandFailure{EXIT_CANNOT_RUN, file + ": " + strerror(errno)};
}

// One result of select as plain text, as JSON and as XML.
struct SelectedValue {
  std::string text;  // the string-value, or XPath's string() of a value
  std::string json;  // a JSON string, number, boolean or null
  std::string xml;   // a node's XML; the text for a value
};

std::string JsonNumber(double number) {
  // JSON has no NaN or Infinity, so these become null. Other numbers are written the way XPath's
  // string() writes them; for example, 3.0 becomes 3.
  if (std::isnan(number) || std::isinf(number)) return "null";
  xmlChar *pText = xmlXPathCastNumberToString(number);
  const std::string text = reinterpret_cast<const char *>(pText);
  xmlFree(pText);
  return text;
}

// The grammar validate checks against, as its refusal names it.
std::string GrammarOf(const CommandArguments &args) {
  // Tried in the order DTD, XSD, RELAX NG. RunValidate lets only one be set, so with --valid the
  // function falls through to the document's own DTD.
  if (!args.strDtd.empty()) return args.strDtd;
  if (!args.strXsd.empty()) return args.strXsd;
  if (!args.strRng.empty()) return args.strRng;
  return "its DTD";
}

// The violations as error lines, then the verdict.
[[noreturn]] void ThrowInvalid(const std::vector<ornxml::Diagnostic> &violations, const std::string &name,
                               const std::string &path, const CommandArguments &args) {
  std::string lines;
  // Each violation names the path that was read; Renamed swaps it for the name the user gave, one
  // line per violation.
  for (const ornxml::Diagnostic &violation : violations)
    lines += Renamed(violation.to_string(), path, name) + "\n";
  throw CommandFailure{EXIT_NEGATIVE, lines + name + ": not valid against " + GrammarOf(args)};
}

// Validates the file against an external DTD, while parsing it where no
// entity declaration needs the whole tree.
void ValidateByDtd(const std::string &file, const CommandArguments &args) {
  const InputFile input(file);
  const std::optional<std::vector<ornxml::Diagnostic>> violations =
      StreamedDtdViolations(input.Path(), input.Name(), args.strDtd, args.bHuge);
  // nullopt means the streamed check could not decide, so the code falls back to a full tree. An
  // empty vector means the file is valid, and a non-empty one lists its violations.
  if (violations && violations->empty()) return;
  if (violations) ThrowInvalid(*violations, input.Name(), input.Path(), args);
  ornxml::ReadOptions options;
  // These options take effect only with --huge, which is the only branch that passes them to open.
  options.huge = true;
  ornxml::Document document;
  try {
    document = args.bHuge ? ornxml::Document::open(input.Path(), options) : ornxml::Document::open(input.Path());
  } catch (const ornxml::ParseError &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, Renamed(ReadFailure(error.diagnostics().front(), input.Path()),
                                                  input.Path(), input.Name())};
  }
  try {
    // A ValidationError carries the document's violations, giving EXIT_NEGATIVE. Any other
    // ornxml::Error, such as a DTD that cannot be read, means the check could not run.
    document.validate_dtd(args.strDtd);
  } catch (const ornxml::ValidationError &error) {
    ThrowInvalid(error.violations(), input.Name(), input.Path(), args);
  } catch (const ornxml::Error &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, error.what()};
  }
}

// Validates the file while the pull reader walks it, in constant memory;
// against an XML Schema first without a tree where the walk's answer cannot
// differ.
void ValidateStreaming(const std::string &file, const CommandArguments &args) {
  const InputFile input(file);
  // A DTD never reaches this function, so only an XSD has a tree-free first pass. nullopt
  // continues to the reader walk below.
  if (!args.strXsd.empty()) {
    const std::optional<std::vector<ornxml::Diagnostic>> violations =
        StreamedSchemaViolations(input.Path(), args.strXsd, args.bHuge);
    if (violations && violations->empty()) return;
    if (violations) ThrowInvalid(*violations, input.Name(), input.Path(), args);
  }
  ornxml::ReadOptions options;
  options.huge = args.bHuge;
  try {
    ornxml::Reader reader(input.Path(), options);
    try {
      // Validators are attached before the first read. A ParseError raised here concerns the
      // grammar file, not FILE.
      if (!args.strXsd.empty()) reader.validate_schema(args.strXsd);
      if (!args.strRng.empty()) reader.validate_relaxng(args.strRng);
      if (args.bValid) reader.validate_dtd();
    } catch (const ornxml::ParseError &error) {
      throw CommandFailure{EXIT_CANNOT_RUN, GrammarOf(args) + ": cannot load it (" + error.message() + ")"};
    }
    // Skipping the top-level nodes lets libxml2 walk (and check) everything
    // inside them without a call back per node.
    for (bool bMore = reader.read(); bMore; bMore = reader.skip()) {
    }
  } catch (const ornxml::ValidationError &error) {
    // Violations found during the walk give EXIT_NEGATIVE and list every violation. Errors in FILE
    // itself give EXIT_CANNOT_RUN.
    ThrowInvalid(error.violations(), input.Name(), input.Path(), args);
  } catch (const ornxml::ParseError &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, Renamed(ReadFailure(error.diagnostics().front(), input.Path()),
                                                  input.Path(), input.Name())};
  } catch (const ornxml::Error &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, Renamed(error.what(), input.Path(), input.Name())};
  }
}

// Every result of select's expression: each node of a node-set, or the one
// number, string or boolean.
std::vector<SelectedValue> Selected(const ToolDocument &document, const CommandArguments &args) {
  // The namespace bindings from -N let args.strPath use prefixes.
  ToolXPath xpath(document.Modern().libxml2_tree(), Bindings(document, args.namespaces));
  const XPathObject result = xpath.Evaluate(args.strPath);
  std::vector<SelectedValue> values;
  if (result->type == XPATH_NODESET) {
    // The null check covers a node-set result with no node array, which then gives no values.
    for (int i = 0; result->nodesetval != nullptr && i < result->nodesetval->nodeNr; ++i) {
      const xmlNodePtr pNode = result->nodesetval->nodeTab[i];
      xmlChar *pText = xmlXPathCastNodeToString(pNode);
      const std::string text = reinterpret_cast<const char *>(pText);
      xmlFree(pText);
      const std::string xml = args.bXml ? NodeAsXml(pNode) : "";
      // With --xml, the JSON string holds the node's XML instead of its string-value.
      values.push_back({text, JsonString(args.bXml ? xml : text), xml});
    }
    return values;
  }
  // Numbers, strings and booleans give one value. A boolean's text is "true" or "false", which is
  // already a JSON literal, so it is used as it is.
  xmlChar *pText = xmlXPathCastToString(result.get());
  const std::string text = reinterpret_cast<const char *>(pText);
  xmlFree(pText);
  const std::string json = result->type == XPATH_NUMBER    ? JsonNumber(result->floatval)
                           : result->type == XPATH_BOOLEAN ? text
                                                           : JsonString(text);
  values.push_back({text, json, text});
  return values;
}

std::string AsLines(const std::string &xml) {
  // Adds a line feed unless one ends the XML already, so each node ends exactly one line.
  return !xml.empty() && xml.back() == '\n' ? xml : xml + "\n";
}

}  // namespace

// Maps an operand name in a command row to the field that holds it. RunChange uses this to quote
// the refused operand; any name not listed falls to strValue.
std::string CommandArguments::*OperandField(const std::string &operand) {
  if (operand == "PATH" || operand == "XPATH") return &CommandArguments::strPath;
  if (operand == "NAME" || operand == "OLD" || operand == "ROOT") return &CommandArguments::strName;
  return &CommandArguments::strValue;  // TEXT, VALUE, NEWNAME, NEW
}

// Uses the pull reader rather than ToolDocument, so no tree is built.
int RunRoot(const CommandArguments &args) {
  const InputFile input(args.strFile);
  ornxml::ReadOptions options;
  options.huge = args.bHuge;
  try {
    // The pull reader stops at the root's start tag: any size takes the same memory.
    ornxml::Reader reader(input.Path(), options);
    while (reader.read())
      if (reader.kind() == ornxml::Reader::Kind::Element) {
        PrintValue(args, reader.name());
        return EXIT_DONE;
      }
  } catch (const ornxml::ParseError &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, Renamed(ReadFailure(error.diagnostics().front(), input.Path()),
                                                  input.Path(), input.Name())};
  } catch (const ornxml::Error &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, Renamed(error.what(), input.Path(), input.Name())};
  }
  // Reached only when reading ends without an element node.
  throw CommandFailure{EXIT_CANNOT_RUN, args.strFile + ": no root element"};
}

int RunGet(const CommandArguments &args) {
  ToolDocument document;
  const ClassicAddress address = OpenAddressed(document, args);
  iCOrnXml &xml = document.Xml();
  COrnString strText;
  if (!Addressed(
          address, [&] { return xml.GetElementText(address.path, strText); },
          [&](DWORD i) { return xml.GetElementText(address.path, strText, i); }))
    throw CommandFailure{EXIT_NEGATIVE, "no element at " + Where(args)};
  // The text is converted from the library's string to UTF-8 before it is printed.
  PrintValue(args, strText.ToUtf8());
  document.LeaveToExit();
  return EXIT_DONE;
}

int RunAttr(const CommandArguments &args) {
  ToolDocument document;
  const ClassicAddress address = OpenAddressed(document, args);
  // The returned element is not used; only the call is needed, before the attribute is read.
  ElementAt(document, args, address);
  PrintValue(args, RequireAttribute(document.Xml(), args, address));
  return EXIT_DONE;
}

int RunList(const CommandArguments &args) {
  ToolDocument document;
  // The parent's child elements are listed in the order children() returns them.
  const ornxml::Element parent = ElementAt(document, args, OpenAddressed(document, args));
  const std::vector<ornxml::Element> children = parent.children();
  if (args.bJson) std::cout << "[";
  for (size_t i = 0; i < children.size(); ++i) {
    const std::string name = children[i].qualified_name();
    const std::vector<std::pair<std::string, std::string>> attributes =
        NamesAndValues(children[i].attributes());
    // JSON items are separated by ", " and the array is closed after the loop, so no children
    // print as [].
    if (args.bJson) {
      std::cout << (i ? ", " : "") << "{\"name\": " << JsonString(name)
                << ", \"attributes\": " << AttributesJson(attributes) << "}";
      continue;
    }
    // In plain text, each child is one line: its qualified name, then name=value pairs with each
    // value passed through QuotedValue.
    std::cout << name;
    for (const auto &[attribute, value] : attributes)
      std::cout << " " << attribute << "=" << QuotedValue(value);
    std::cout << "\n";
  }
  if (args.bJson) std::cout << "]\n";
  return EXIT_DONE;
}

int RunAttrs(const CommandArguments &args) {
  ToolDocument document;
  const std::vector<std::pair<std::string, std::string>> attributes =
      NamesAndValues(ElementAt(document, args, OpenAddressed(document, args)).attributes());
  if (args.bJson) {
    std::cout << AttributesJson(attributes) << "\n";
    return EXIT_DONE;
  }
  // Each attribute gets one line, with its value escaped as PrintValue escapes values.
  for (const auto &[name, value] : attributes) std::cout << name << "=" << Escaped(value) << "\n";
  return EXIT_DONE;
}

int RunChange(const CommandArguments &args, const ChangeCommand &command) {
  ToolDocument document;
  const ClassicAddress address = OpenAddressed(document, args);
  // Checked through the classic interface first, so a missing attribute is reported before any
  // other check. The returned value is not used.
  if (command.bNeedsAttribute) RequireAttribute(document.Xml(), args, address);
  const ornxml::Element element = ElementAt(document, args, address);
  // Compared with the modern tree's root, so deleting the root is refused before the library is
  // called.
  if (command.bKeepsRoot && element == document.Modern().root())
    throw CommandFailure{EXIT_NEGATIVE, "the root element cannot be deleted"};
  // Renaming onto another attribute's name would drop that attribute.
  if (command.bNewNameFree && args.strValue != args.strName && element.attribute(args.strValue))
    throw CommandFailure{EXIT_NEGATIVE, "an attribute " + args.strValue + " exists at " + Where(args)};
  const Operands operands{address.path, Wide(args.strName), Wide(args.strValue), address.index};
  // When the library returns false, nothing is written. For example, if add refuses NAME x, the
  // message is "invalid element name: x".
  if (!command.change(document.Xml(), operands)) {
    std::string refusal = command.refusal;
    if (command.refusedOperand != nullptr) refusal += ": " + args.*OperandField(command.refusedOperand);
    throw CommandFailure{EXIT_NEGATIVE, refusal};
  }
  // Reached only after a successful change, so a refused change never writes the document.
  document.Write(args.output);
  return EXIT_DONE;
}

int RunCreate(const CommandArguments &args) {
  // "-" means standard output, so there is no folder or existing file to check.
  if (args.strFile != "-") RequireCreatable(args);
  if (args.strEncoding == "UTF-16") return CreateUtf16File(args);
  // For ROOT Config the text is the declaration, then <Config>, a line feed and </Config>. Parsing
  // it refuses any name that makes the text ill-formed.
  const std::string template_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + args.strName + ">\n</" +
                                args.strName + ">";
  ornxml::Document created;
  try {
    created = ornxml::Document::parse(template_);
  } catch (const ornxml::ParseError &) {
    throw CommandFailure{EXIT_NEGATIVE,
                         args.strFile + ": not created (invalid root element name " + args.strName + "?)"};
  }
  if (IsStreamTarget(args.strFile)) {
    // A pipe may block in open(); nothing is left to clean up when a signal ends it.
    WriteToStream(args.strFile, created.to_bytes("UTF-8", false));
    return EXIT_DONE;
  }
  const HeldSignals held;  // an interrupted save would leave its temporary file
  // Cleared so that the catch below reports only a reason from this save, falling back to the
  // IoError's own path and reason.
  ClearLibraryReason();
  try {
    created.save_as(args.strFile);
  } catch (const ornxml::IoError &error) {
    const std::string &reason = LibraryReason().empty() ? error.path().string() + ": " + error.reason()
                                                        : LibraryReason();
    throw CommandFailure{EXIT_CANNOT_RUN, args.strFile + ": not created (" + reason + ")"};
  }
  // Of the --attributes bits, this path applies only readonly, after the file has been saved.
  if (args.dwFileAttributes & FILE_ATTRIBUTE_READONLY) MakeReadOnly(args.strFile);
  return EXIT_DONE;
}

int RunValidate(const CommandArguments &args) {
  // The bools add up as 0 or 1, so "--dtd a.dtd --valid" counts as 2 and is refused.
  const int grammars = !args.strDtd.empty() + !args.strXsd.empty() + !args.strRng.empty() + args.bValid;
  if (grammars != 1) throw CommandFailure{EXIT_CANNOT_RUN, "give one of --dtd DTD, --xsd XSD, --rng RNG or --valid"};
  ExitStatus worst = EXIT_DONE;
  std::string lines;  // the error lines of every file before the last
  for (const std::string &file : args.files) {
    try {
      // A DTD goes through ValidateByDtd; XSD, RELAX NG and --valid go through the streaming
      // reader.
      if (args.strDtd.empty())
        ValidateStreaming(file, args);
      else
        ValidateByDtd(file, args);
      std::cout << file << ": valid\n";
    } catch (const CommandFailure &failure) {
      // Keeps the highest status, so one file that could not be checked (2) outweighs any number
      // of invalid ones (1).
      worst = std::max(worst, failure.status);
      lines += failure.message + "\n";
    }
  }
  if (worst != EXIT_DONE) {
    // Drops the final line feed; at least one failure added a line, so lines is never empty here.
    lines.pop_back();
    throw CommandFailure{worst, lines};
  }
  return EXIT_DONE;
}

int RunSelect(const CommandArguments &args) {
  const bool bNamed = args.bWithFileNames || args.files.size() > 1;
  bool bSelected = false;
  std::optional<CommandFailure> unreadable;
  for (const std::string &file : args.files) {
    ToolDocument document;
    std::vector<SelectedValue> values;
    try {
      document.Open(file, args.bHuge);
      values = Selected(document, args);
    } catch (const CommandFailure &failure) {
      // With a single file, or for a failure other than cannot-run such as an XPath error, the
      // failure ends the command. Otherwise the remaining files are still processed.
      if (failure.status != EXIT_CANNOT_RUN || args.files.size() == 1) throw;
      if (!args.bQuiet) std::cerr << "ornxml select: " << failure.message << "\n";  // the other files still count
      unreadable = failure;
      continue;
    }
    // The command succeeds if any readable file gave at least one result.
    bSelected = bSelected || !values.empty();
    const std::string prefix = bNamed ? file + ":" : "";
    if (args.bJson) {
      std::string out = "[";
      for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + values[i].json;
      // With names, each file's line is {"file": "a.xml", "results": [...]}; without them, it is
      // just the array.
      std::cout << (bNamed ? "{\"file\": " + JsonString(file) + ", \"results\": " + out + "]}" : out + "]")
                << "\n";
      continue;
    }
    for (const SelectedValue &value : values)
      std::cout << prefix << (args.bXml ? AsLines(value.xml) : Escaped(value.text) + "\n");
    // Compares addresses, so only the document of the last file in the list gets LeaveToExit,
    // which RunGet also calls before exiting.
    if (&file == &args.files.back()) document.LeaveToExit();
  }
  // An unreadable file takes precedence over an empty selection, so the status is EXIT_CANNOT_RUN
  // even when other files selected nothing.
  if (unreadable) throw CommandFailure{EXIT_CANNOT_RUN, "not every file could be read"};
  if (!bSelected) throw CommandFailure{EXIT_NEGATIVE, "nothing selected by " + args.strPath};
  return EXIT_DONE;
}

namespace {

// libxml2's streaming parse names no line for the start tag of a mismatched
// end tag ("Item line 0 and Config"); the message leaves the line out.
std::string WithoutLineZero(std::string message) { return Renamed(message, " line 0 and ", " and "); }

}  // namespace

int RunSax(const CommandArguments &args) {
  const InputFile input(args.strFile);
  ClassicObject document;
  SaxPrinter printer(std::cout, input.Name());
  // Cleared before parsing so that only this parse's errors can be recorded.
  xmlResetLastError();
  document.Xml().OpenFile(Wide(input.Path()), &printer);
  // The printed events are flushed before any error is thrown, so they appear before its message.
  std::cout << std::flush;
  if (printer.FirstError())
    throw CommandFailure{EXIT_CANNOT_RUN, WithoutLineZero(printer.FirstError()->to_string())};
  return EXIT_DONE;
}

int RunFormat(const CommandArguments &args) {
  struct stat info;
  // --in-place is refused for "-" and for an existing FILE that is not a regular file. A FILE that
  // does not exist passes this check.
  if (args.format.bInPlace && (args.strFile == "-" || (stat(args.strFile.c_str(), &info) == 0 && !S_ISREG(info.st_mode))))
    throw CommandFailure{EXIT_CANNOT_RUN, args.strFile + ": not a regular file, so not changed in place "
                                                         "(--output names where the result goes)"};
  ToolDocument document;
  document.Open(args.strFile, FormatReadOptions(args.format, args.bHuge));
  // The target is FILE for --in-place, otherwise --output, and otherwise "-" (standard output).
  const std::string target = args.format.bInPlace ? args.strFile
                             : args.output.strOutput.empty() ? "-"
                                                             : args.output.strOutput;
  WriteOutput(target, [&](int fd) { return WriteFormatted(document.Modern(), args.format, fd); });
  document.LeaveToExit();
  return EXIT_DONE;
}

int RunEdit(const CommandArguments &args) {
  if (args.edits.empty())
    throw CommandFailure{EXIT_CANNOT_RUN, "give an operation: -u, -i, -a, -s, -r, -d or -m"};
  // Every operation is checked to be complete before FILE is opened, so an incomplete operation
  // fails without reading the file.
  for (const EditOperation &operation : args.edits) RequireComplete(operation);
  ToolDocument document;
  document.Open(args.strFile, args.bHuge);
  // All the operations are applied in order to the one tree, and the document is written once,
  // after the last of them.
  ApplyEdits(document.Modern(), args.edits, Bindings(document, args.namespaces), args.bAllowEmpty);
  document.Write(args.output);
  document.LeaveToExit();
  return EXIT_DONE;
}

}  // namespace ornxml::tool
