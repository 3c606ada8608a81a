// The document a command works on: opened through the library, and written
// back as the command's output options ask.
#pragma once

#include <optional>
#include <string>

#include "ExitStatus.h"
#include "OrnXml.h"
#include "ornxml.hpp"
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

// The document a command reads and changes: read through the library's
// modern layer, which says why a file cannot be read, and changed through
// the document interface underneath.
class ToolDocument {
 public:
  // Opens the file ("-": standard input), with bHuge under libxml2's
  // XML_PARSE_HUGE; throws CommandFailure (could not run) with the system's
  // reason, or libxml2's FILE:LINE:COLUMN: message.
  void Open(const std::string &strFile, bool bHuge = false);
  // Opens the file read with the options; throws as Open does.
  void Open(const std::string &strFile, const ornxml::ReadOptions &options);
  // Writes the changed document as the options ask; throws CommandFailure.
  void Write(const OutputOptions &options);

  // Hands the tree to the ending process, which drops it at once where
  // freeing it node by node costs as much as a sixth of a command: called
  // when nothing is left to do but exit. With --trace the document closes
  // as usual, since the log shows it.
  void LeaveToExit();

  iCOrnXml &Xml() const { return m_Document.classic(); }
  const ornxml::Document &Modern() const { return m_Document; }
  // The open input, also when Open failed on what it holds.
  const InputFile &Input() const { return *m_Input; }
  // The file name messages give the document.
  const std::string &Name() const { return m_Input->Name(); }
  // The text with the file read in place of FILE named as FILE.
  std::string AsNamed(const std::string &text) const { return Renamed(text, m_Input->Path(), Name()); }

 private:
  // The bytes a save of the changed document writes; throws CommandFailure.
  std::string SavedText();
  // Reads the file, with libxml2's defaults when pOptions is null.
  void Read(const std::string &strFile, const ornxml::ReadOptions *pOptions);
  // Saves the document as strTarget; throws CommandFailure with strFailure
  // and the system's reason.
  void SaveAs(const std::string &strTarget, const std::string &strFailure) const;
  // Where Write sends the document; throws CommandFailure for an input that
  // cannot be changed in place.
  std::string Target(const OutputOptions &options) const;

  std::optional<InputFile> m_Input;
  ornxml::Document m_Document;
};

// A document object of its own, for the commands that need no open document
// (create, sax); released when it ends.
class ClassicObject {
 public:
  ClassicObject() : m_pXml(GetOrnXmlInterface()) {}
  ~ClassicObject() { m_pXml->Release(); }
  ClassicObject(const ClassicObject &) = delete;
  ClassicObject &operator=(const ClassicObject &) = delete;

  iCOrnXml &Xml() { return *m_pXml; }

 private:
  iCOrnXml *m_pXml;
};

// The message, followed by the system's reason in parentheses when the
// library gave one for its latest refusal.
std::string WithLibraryReason(const std::string &strMessage);

// libxml2's message for a document it refused, on one line, naming the file
// strName where libxml2 names none, with the tool's own advice (--huge)
// where libxml2 gives that of its interface.
std::string ReadFailure(const ornxml::Diagnostic &diagnostic, const std::string &strName);

// The wide form of a UTF-8 argument, and back.
COrnString Wide(const std::string &strText);
std::string Utf8(LPCTSTR strText);

}  // namespace ornxml::tool
