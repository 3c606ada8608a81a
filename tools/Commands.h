// The commands of the ornxml tool. Each does its work through the document
// interface and returns the exit status; failures throw CommandFailure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ToolDocument.h"

// Everything a command may take from its command line.
struct CommandArguments {
  std::string strFile;
  std::string strPath;
  std::string strName;   // element or attribute name; the old name when renaming
  std::string strValue;  // text, attribute value or new name
  std::optional<uint32_t> index;  // --index: XPath addressing with this element index
  bool bJson = false;
  OutputOptions output;
  std::string strDtd;
  std::string strXsd;
  uint32_t dwFileAttributes = 0;
};

int RunRoot(const CommandArguments &args);
int RunGet(const CommandArguments &args);
int RunAttr(const CommandArguments &args);
int RunList(const CommandArguments &args);
int RunAttrs(const CommandArguments &args);
int RunSet(const CommandArguments &args);
int RunAdd(const CommandArguments &args);
int RunRename(const CommandArguments &args);
int RunDelete(const CommandArguments &args);
int RunSetAttr(const CommandArguments &args);
int RunAddAttr(const CommandArguments &args);
int RunRenameAttr(const CommandArguments &args);
int RunDeleteAttr(const CommandArguments &args);
int RunCreate(const CommandArguments &args);
int RunValidate(const CommandArguments &args);
int RunSax(const CommandArguments &args);
