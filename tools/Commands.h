// The commands of the ornxml tool. Each does its work through the document
// interface and returns the exit status; failures throw CommandFailure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EditOperations.h"
#include "Formatting.h"
#include "ToolDocument.h"

namespace ornxml::tool {

// Everything a command may take from its command line.
struct CommandArguments {
  std::string strFile;
  std::vector<std::string> files;  // select: every FILE
  bool bWithFileNames = false;     // select -H: each line begins with its FILE
  std::string strPath;
  std::string strName;   // element or attribute name; the old name when renaming
  std::string strValue;  // text, attribute value or new name
  std::optional<uint32_t> index;  // --index: XPath addressing with this element index
  bool bJson = false;
  bool bHuge = false;   // --huge: libxml2's XML_PARSE_HUGE
  bool bQuiet = false;  // --quiet: no error lines
  bool bXml = false;  // select: each node as XML
  OutputOptions output;
  std::string strDtd;
  std::string strXsd;
  std::string strRng;    // validate --rng
  bool bValid = false;   // validate --valid: the document's own DTD
  uint32_t dwFileAttributes = 0;
  bool bForce = false;                // create: replace an existing file
  std::string strEncoding = "UTF-8";  // create: UTF-8 or UTF-16
  std::vector<std::string> namespaces;  // -N: PREFIX=URI bindings
  std::vector<EditOperation> edits;     // edit: the operations in the order given
  bool bAllowEmpty = false;             // edit: an XPath may select nothing
  FormatOptions format;
};

// The field of CommandArguments that receives the positional argument of
// that name (PATH, NAME, VALUE, ...).
std::string CommandArguments::*OperandField(const std::string &operand);

// The arguments of a change in the document interface's wide text.
struct Operands {
  COrnString path;
  COrnString name;
  COrnString value;
  std::optional<uint32_t> index;
};

// A change of the document: the plain or, with an index, the indexed form of
// one operation. True when the library made it.
using Change = BOOL (*)(iCOrnXml &xml, const Operands &operands);

// What a changing command does and how it words a refusal: the refusal text,
// followed by ": " and the operand it names, when one is given.
struct ChangeCommand {
  Change change;
  const char *refusal;
  const char *refusedOperand;  // NAME, VALUE, ...; nullptr for none
  bool bNeedsAttribute;        // the attribute NAME must exist beforehand
  bool bKeepsRoot = false;     // refused for the root element
  bool bNewNameFree = false;   // refused when the element has an attribute VALUE already
};

int RunRoot(const CommandArguments &args);
int RunGet(const CommandArguments &args);
int RunAttr(const CommandArguments &args);
int RunList(const CommandArguments &args);
int RunAttrs(const CommandArguments &args);
// Opens the file, checks the element, makes the change and writes the result.
int RunChange(const CommandArguments &args, const ChangeCommand &command);
int RunCreate(const CommandArguments &args);
int RunValidate(const CommandArguments &args);
// Prints every result of an XPath 1.0 expression (PATH): one a line, or with
// --xml each node's XML followed by a line feed.
int RunSelect(const CommandArguments &args);
int RunSax(const CommandArguments &args);
// Writes the document indented, canonical or in another encoding: to
// standard output, --output or with --in-place over FILE.
int RunFormat(const CommandArguments &args);
// Applies edit's operations in order and writes the result once.
int RunEdit(const CommandArguments &args);

}  // namespace ornxml::tool
