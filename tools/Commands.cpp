#include "Commands.h"

#include <libxml/xmlerror.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <vector>

#include "HeldSignals.h"
#include "Json.h"
#include "OrnFileSystem.h"
#include "PlainText.h"
#include "ElementAddress.h"
#include "SaxPrinter.h"
#include "ToolLog.h"

namespace ornxml::tool {
namespace {

// Runs the plain form of an operation, or for an indexed address its indexed form.
BOOL Addressed(const ClassicAddress &address, const std::function<BOOL()> &plain,
               const std::function<BOOL(DWORD)> &indexed) {
  return address.index ? indexed(*address.index) : plain();
}

// Prints one value on its own line: escaped, or with --json as a JSON string.
void PrintValue(const CommandArguments &args, const std::string &value) {
  std::cout << (args.bJson ? JsonString(value) : Escaped(value)) << "\n";
}

// Opens FILE for a command that addresses an element, and finds it.
ClassicAddress OpenAddressed(ToolDocument &document, const CommandArguments &args) {
  document.Open(args.strFile, args.bHuge);
  return ResolveAddress(document, args);
}

// The value of the element's attribute NAME; throws CommandFailure when the
// element has none.
std::string RequireAttribute(iCOrnXml &xml, const CommandArguments &args,
                             const ClassicAddress &address) {
  const COrnString &path = address.path, name = Wide(args.strName);
  COrnString strValue;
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

std::string AttributesJson(const std::vector<std::pair<std::string, std::string>> &attributes) {
  std::string out = "[";
  for (size_t i = 0; i < attributes.size(); ++i)
    out += (i ? ", " : "") + std::string("{\"name\": ") + JsonString(attributes[i].first) +
           ", \"value\": " + JsonString(attributes[i].second) + "}";
  return out + "]";
}

std::string DirectoryOf(const std::string &strFile) {
  const size_t slash = strFile.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : strFile.substr(0, slash);
}

// Refuses a FILE that create cannot make: one in a folder it cannot write,
// and an existing one unless --force.
void RequireCreatable(const CommandArguments &args) {
  const std::string directory = DirectoryOf(args.strFile);
  if (access(directory.c_str(), W_OK) != 0)
    throw CommandFailure{EXIT_CANNOT_RUN, directory + ": " + strerror(errno)};
  struct stat info;
  if (!args.bForce && lstat(args.strFile.c_str(), &info) == 0)
    throw CommandFailure{EXIT_CANNOT_RUN, args.strFile + ": exists (--force replaces it)"};
}

// Creates the file with the library's own UTF-16 template.
int CreateUtf16File(const CommandArguments &args) {
  ClassicObject document;
  ClearLibraryReason();
  BOOL bCreated;
  {
    const HeldSignals held;  // an interrupted save would leave its temporary file
    bCreated = document.Xml().CreateXMLFile(Wide(args.strFile), args.dwFileAttributes, Wide(args.strName));
  }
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
  if (stat(file.c_str(), &info) != 0 || chmod(file.c_str(), info.st_mode & 07555) != 0)
    throw CommandFailure{EXIT_CANNOT_RUN, file + ": " + strerror(errno)};
}

// Every result of select's expression: each node's string-value, or with
// --xml its XML; a number, string or boolean as XPath's string() writes it.
std::vector<std::string> Selected(const ToolDocument &document, const CommandArguments &args) {
  try {
    const ornxml::XPathResult result =
        document.Modern().query(args.strPath, Bindings(document, args.namespaces));
    if (result.kind() != ornxml::XPathResult::Kind::NodeSet) return {result.string()};
    return args.bXml ? result.xml() : result.strings();
  } catch (const ornxml::XPathError &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, error.what()};
  }
}

// A node's XML as it is, which may span lines, ending with a line feed.
std::string AsLines(const std::string &xml) {
  return !xml.empty() && xml.back() == '\n' ? xml : xml + "\n";
}

}  // namespace

std::string CommandArguments::*OperandField(const std::string &operand) {
  if (operand == "PATH" || operand == "XPATH") return &CommandArguments::strPath;
  if (operand == "NAME" || operand == "OLD" || operand == "ROOT") return &CommandArguments::strName;
  return &CommandArguments::strValue;  // TEXT, VALUE, NEWNAME, NEW
}

int RunRoot(const CommandArguments &args) {
  ToolDocument document;
  document.Open(args.strFile, args.bHuge);
  COrnString strRoot;
  if (!document.Xml().GetRoot(strRoot))
    throw CommandFailure{EXIT_NEGATIVE, args.strFile + ": the document has no root element"};
  PrintValue(args, strRoot.ToUtf8());
  return EXIT_DONE;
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
  PrintValue(args, strText.ToUtf8());
  return EXIT_DONE;
}

int RunAttr(const CommandArguments &args) {
  ToolDocument document;
  const ClassicAddress address = OpenAddressed(document, args);
  ElementAt(document, args, address);
  PrintValue(args, RequireAttribute(document.Xml(), args, address));
  return EXIT_DONE;
}

int RunList(const CommandArguments &args) {
  ToolDocument document;
  const ornxml::Element parent = ElementAt(document, args, OpenAddressed(document, args));
  const std::vector<ornxml::Element> children = parent.children();
  if (args.bJson) std::cout << "[";
  for (size_t i = 0; i < children.size(); ++i) {
    const std::string name = children[i].qualified_name();
    const std::vector<std::pair<std::string, std::string>> attributes =
        NamesAndValues(children[i].attributes());
    if (args.bJson) {
      std::cout << (i ? ", " : "") << "{\"name\": " << JsonString(name)
                << ", \"attributes\": " << AttributesJson(attributes) << "}";
      continue;
    }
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
  for (const auto &[name, value] : attributes) std::cout << name << "=" << Escaped(value) << "\n";
  return EXIT_DONE;
}

int RunChange(const CommandArguments &args, const ChangeCommand &command) {
  ToolDocument document;
  const ClassicAddress address = OpenAddressed(document, args);
  if (command.bNeedsAttribute) RequireAttribute(document.Xml(), args, address);
  const ornxml::Element element = ElementAt(document, args, address);
  if (command.bKeepsRoot && element == document.Modern().root())
    throw CommandFailure{EXIT_NEGATIVE, "the root element cannot be deleted"};
  // Renaming onto another attribute's name would drop that attribute.
  if (command.bNewNameFree && args.strValue != args.strName && element.attribute(args.strValue))
    throw CommandFailure{EXIT_NEGATIVE, "an attribute " + args.strValue + " exists at " + Where(args)};
  const Operands operands{address.path, Wide(args.strName), Wide(args.strValue), address.index};
  if (!command.change(document.Xml(), operands)) {
    std::string refusal = command.refusal;
    if (command.refusedOperand != nullptr) refusal += ": " + args.*OperandField(command.refusedOperand);
    throw CommandFailure{EXIT_NEGATIVE, refusal};
  }
  document.Write(args.output);
  return EXIT_DONE;
}

int RunCreate(const CommandArguments &args) {
  if (args.strFile != "-") RequireCreatable(args);
  if (args.strEncoding == "UTF-16") return CreateUtf16File(args);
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
  ClearLibraryReason();
  try {
    created.save_as(args.strFile);
  } catch (const ornxml::IoError &error) {
    const std::string &reason = LibraryReason().empty() ? error.path().string() + ": " + error.reason()
                                                        : LibraryReason();
    throw CommandFailure{EXIT_CANNOT_RUN, args.strFile + ": not created (" + reason + ")"};
  }
  if (args.dwFileAttributes & FILE_ATTRIBUTE_READONLY) MakeReadOnly(args.strFile);
  return EXIT_DONE;
}

int RunValidate(const CommandArguments &args) {
  if (args.strDtd.empty() == args.strXsd.empty())
    throw CommandFailure{EXIT_CANNOT_RUN, "give either --dtd DTD or --xsd XSD"};
  const bool bDtd = !args.strDtd.empty();
  const std::string &strGrammar = bDtd ? args.strDtd : args.strXsd;
  ToolDocument document;
  document.Open(args.strFile, args.bHuge);
  try {
    if (bDtd)
      document.Modern().validate_dtd(strGrammar);
    else
      document.Modern().validate_schema(strGrammar);
  } catch (const ornxml::ValidationError &error) {
    std::string lines;
    for (const ornxml::Diagnostic &violation : error.violations())
      lines += document.AsNamed(violation.to_string()) + "\n";
    throw CommandFailure{EXIT_NEGATIVE, lines + document.Name() + ": not valid against " + strGrammar};
  } catch (const ornxml::ParseError &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, strGrammar + ": cannot load it (" + error.message() + ")"};
  } catch (const ornxml::Error &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, error.what()};
  }
  std::cout << document.Name() << ": valid\n";
  return EXIT_DONE;
}

int RunSelect(const CommandArguments &args) {
  ToolDocument document;
  document.Open(args.strFile, args.bHuge);
  const std::vector<std::string> results = Selected(document, args);
  if (args.bJson) {
    std::string out = "[";
    for (size_t i = 0; i < results.size(); ++i) out += (i ? ", " : "") + JsonString(results[i]);
    std::cout << out << "]\n";
  } else {
    for (const std::string &value : results)
      std::cout << (args.bXml ? AsLines(value) : Escaped(value) + "\n");
  }
  if (results.empty()) throw CommandFailure{EXIT_NEGATIVE, "nothing selected by " + args.strPath};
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
  xmlResetLastError();
  document.Xml().OpenFile(Wide(input.Path()), &printer);
  std::cout << std::flush;
  if (printer.FirstError())
    throw CommandFailure{EXIT_CANNOT_RUN, WithoutLineZero(printer.FirstError()->to_string())};
  return EXIT_DONE;
}

}  // namespace ornxml::tool
