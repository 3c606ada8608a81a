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
#include "SaxPrinter.h"
#include "ToolLog.h"

namespace ornxml::tool {
namespace {

// Runs the plain form of an operation, or with --index its indexed form.
BOOL Addressed(const CommandArguments &args, const std::function<BOOL()> &plain,
               const std::function<BOOL(DWORD)> &indexed) {
  return args.index ? indexed(*args.index) : plain();
}

std::string Where(const CommandArguments &args) {
  return args.index ? args.strPath + " (index " + std::to_string(*args.index) + ")" : args.strPath;
}

// Prints one value on its own line: escaped, or with --json as a JSON string.
void PrintValue(const CommandArguments &args, const std::string &value) {
  std::cout << (args.bJson ? JsonString(value) : Escaped(value)) << "\n";
}

// An expression that libxml2 rejects ends the command as a usage error,
// where the library would only answer that it found nothing.
void RequireValidXPath(const ToolDocument &document, const std::string &expression) {
  try {
    document.Modern().query(expression);
  } catch (const ornxml::XPathError &error) {
    throw CommandFailure{EXIT_CANNOT_RUN, error.what()};
  }
}

// Opens FILE for a command that addresses an element. A slash path of one
// word must be the root's name (case ignored), as every step of a longer
// path must name its element; the library would take any word for the root.
void OpenAddressed(ToolDocument &document, const CommandArguments &args) {
  document.Open(args.strFile);
  if (args.index) {
    RequireValidXPath(document, Renamed(args.strPath, "XPATH_INDEX", std::to_string(*args.index)));
    return;
  }
  if (args.strPath.find('/') != std::string::npos) return;
  COrnString strRoot;
  if (!document.Xml().GetRoot(strRoot) || strRoot.CompareNoCase(Wide(args.strPath)) != 0)
    throw CommandFailure{EXIT_NEGATIVE, "no element at " + args.strPath};
}

// The value of the element's attribute NAME; throws CommandFailure when the
// element has none.
std::string RequireAttribute(iCOrnXml &xml, const CommandArguments &args) {
  const COrnString path = Wide(args.strPath), name = Wide(args.strName);
  COrnString strValue;
  if (!Addressed(
          args, [&] { return xml.ReadAttribut(path, name, strValue); },
          [&](DWORD i) { return xml.ReadAttribut(path, name, strValue, i); }))
    throw CommandFailure{EXIT_NEGATIVE, "no attribute " + args.strName + " at " + Where(args)};
  return strValue.ToUtf8();
}

// The element the address names, as the modern layer's handle, whose names
// keep their prefixes; throws CommandFailure when there is none.
ornxml::Element RequireModernElement(const ToolDocument &document, const CommandArguments &args) {
  const ornxml::Address address =
      args.index ? ornxml::at(args.strPath, *args.index) : ornxml::Address(args.strPath);
  const std::optional<ornxml::Element> element = document.Modern().element(address);
  if (!element) throw CommandFailure{EXIT_NEGATIVE, "no element at " + Where(args)};
  return *element;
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

// Creates the file as the library's CreateXMLFile does, from the same
// template declared as UTF-8, which the library's own writes in UTF-16.
BOOL CreateUtf8File(iCOrnXml &xml, const CommandArguments &args) {
  const std::u16string root = Wide(args.strName).operator LPCTSTR();
  std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + u">\n</" + root + u">";
  if (!xml.ParseMemory(text.data(), static_cast<int>(text.size())) || !xml.SaveAs(Wide(args.strFile)))
    return FALSE;
  SetFileAttributesW(Wide(args.strFile), args.dwFileAttributes);
  return TRUE;
}

// The prefixes select binds: "_" to the root's default namespace, then
// every -N PREFIX=URI.
ornxml::Namespaces SelectNamespaces(const ToolDocument &document, const CommandArguments &args) {
  ornxml::Namespaces namespaces = document.Modern().root_default_namespace("_");
  for (const std::string &binding : args.namespaces) {
    const size_t equals = binding.find('=');
    if (equals == std::string::npos)
      throw CommandFailure{EXIT_CANNOT_RUN, "-N " + binding + ": give PREFIX=URI"};
    namespaces[binding.substr(0, equals)] = binding.substr(equals + 1);
  }
  return namespaces;
}

// Every result of select's expression: each node's string-value, or with
// --xml its XML; a number, string or boolean as XPath's string() writes it.
std::vector<std::string> Selected(const ToolDocument &document, const CommandArguments &args) {
  try {
    const ornxml::XPathResult result =
        document.Modern().query(args.strPath, SelectNamespaces(document, args));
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
  document.Open(args.strFile);
  COrnString strRoot;
  if (!document.Xml().GetRoot(strRoot))
    throw CommandFailure{EXIT_NEGATIVE, args.strFile + ": the document has no root element"};
  PrintValue(args, strRoot.ToUtf8());
  return EXIT_DONE;
}

int RunGet(const CommandArguments &args) {
  ToolDocument document;
  OpenAddressed(document, args);
  iCOrnXml &xml = document.Xml();
  COrnString strText;
  if (!Addressed(
          args, [&] { return xml.GetElementText(Wide(args.strPath), strText); },
          [&](DWORD i) { return xml.GetElementText(Wide(args.strPath), strText, i); }))
    throw CommandFailure{EXIT_NEGATIVE, "no element at " + Where(args)};
  PrintValue(args, strText.ToUtf8());
  return EXIT_DONE;
}

int RunAttr(const CommandArguments &args) {
  ToolDocument document;
  OpenAddressed(document, args);
  RequireModernElement(document, args);
  PrintValue(args, RequireAttribute(document.Xml(), args));
  return EXIT_DONE;
}

int RunList(const CommandArguments &args) {
  ToolDocument document;
  OpenAddressed(document, args);
  const ornxml::Element parent = RequireModernElement(document, args);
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
  OpenAddressed(document, args);
  const std::vector<std::pair<std::string, std::string>> attributes =
      NamesAndValues(RequireModernElement(document, args).attributes());
  if (args.bJson) {
    std::cout << AttributesJson(attributes) << "\n";
    return EXIT_DONE;
  }
  for (const auto &[name, value] : attributes) std::cout << name << "=" << Escaped(value) << "\n";
  return EXIT_DONE;
}

int RunChange(const CommandArguments &args, const ChangeCommand &command) {
  ToolDocument document;
  OpenAddressed(document, args);
  RequireModernElement(document, args);
  if (command.bNeedsAttribute) RequireAttribute(document.Xml(), args);
  const Operands operands{Wide(args.strPath), Wide(args.strName), Wide(args.strValue), args.index};
  if (!command.change(document.Xml(), operands)) {
    std::string refusal = command.refusal;
    if (command.refusedOperand != nullptr) refusal += ": " + args.*OperandField(command.refusedOperand);
    throw CommandFailure{EXIT_NEGATIVE, refusal};
  }
  document.Write(args.output);
  return EXIT_DONE;
}

int RunCreate(const CommandArguments &args) {
  const std::string directory = DirectoryOf(args.strFile);
  if (access(directory.c_str(), W_OK) != 0)
    throw CommandFailure{EXIT_CANNOT_RUN, directory + ": " + strerror(errno)};
  struct stat info;
  if (!args.bForce && lstat(args.strFile.c_str(), &info) == 0)
    throw CommandFailure{EXIT_CANNOT_RUN, args.strFile + ": exists (--force replaces it)"};
  ClassicObject document;
  ClearLibraryReason();
  BOOL bCreated;
  {
    const HeldSignals held;  // an interrupted save would leave its temporary file
    iCOrnXml &xml = document.Xml();
    bCreated = args.strEncoding == "UTF-16"
                   ? xml.CreateXMLFile(Wide(args.strFile), args.dwFileAttributes, Wide(args.strName))
                   : CreateUtf8File(xml, args);
  }
  if (!bCreated && !LibraryReason().empty())
    throw CommandFailure{EXIT_CANNOT_RUN, WithLibraryReason(args.strFile + ": not created")};
  if (!bCreated)
    throw CommandFailure{EXIT_NEGATIVE,
                         args.strFile + ": not created (invalid root element name " + args.strName + "?)"};
  return EXIT_DONE;
}

int RunValidate(const CommandArguments &args) {
  if (args.strDtd.empty() == args.strXsd.empty())
    throw CommandFailure{EXIT_CANNOT_RUN, "give either --dtd DTD or --xsd XSD"};
  const bool bDtd = !args.strDtd.empty();
  const std::string &strGrammar = bDtd ? args.strDtd : args.strXsd;
  ToolDocument document;
  document.Open(args.strFile);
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
  document.Open(args.strFile);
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

int RunSax(const CommandArguments &args) {
  const InputFile input(args.strFile);
  ClassicObject document;
  SaxPrinter printer(std::cout, input.Name());
  xmlResetLastError();
  document.Xml().OpenFile(Wide(input.Path()), &printer);
  std::cout << std::flush;
  if (printer.FirstError()) throw CommandFailure{EXIT_CANNOT_RUN, printer.FirstError()->to_string()};
  return EXIT_DONE;
}

}  // namespace ornxml::tool
