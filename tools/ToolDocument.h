// The document a command works on: opened through the library, and written
// back as the command's output options ask.
#pragma once

#include <optional>
#include <string>

#include "ExitStatus.h"
#include "OrnXml.h"
#include "StandardStreams.h"

namespace ornxml::tool {

// Where a changed document goes: the file itself (crash-safe Save), another
// file or with "-" standard output (--output), or standard output (--dry-run).
// A document read from standard input goes to standard output unless
// --output names a file.
struct OutputOptions {
  std::string strOutput;
  bool bDryRun = false;
};

class ToolDocument {
 public:
  ToolDocument();
  ~ToolDocument();
  ToolDocument(const ToolDocument &) = delete;
  ToolDocument &operator=(const ToolDocument &) = delete;

  // Opens the file ("-": standard input); throws CommandFailure (could not
  // run) naming why it cannot.
  void Open(const std::string &strFile);
  // Writes the changed document as the options ask; throws CommandFailure.
  void Write(const OutputOptions &options);

  iCOrnXml &Xml() { return *m_pXml; }

 private:
  // The bytes a save of the changed document writes; throws CommandFailure.
  std::string SavedText();

  iCOrnXml *m_pXml;
  std::optional<InputFile> m_Input;
};

// The message, followed by the system's reason in parentheses when the
// library gave one for its latest refusal.
std::string WithLibraryReason(const std::string &strMessage);

// The wide form of a UTF-8 argument, and back.
COrnString Wide(const std::string &strText);
std::string Utf8(LPCTSTR strText);

}  // namespace ornxml::tool
