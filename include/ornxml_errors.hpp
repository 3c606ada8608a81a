/// @file ornxml_errors.hpp
/// The one error model of the modern layer: exceptions derived from
/// ornxml::Error (itself a std::runtime_error). Not finding an element is no
/// error: reads answer std::nullopt and changes answer false. Every message is
/// collected for the one call that raised it, on its own thread.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ornxml_text.hpp"

namespace ornxml {

/// One message of libxml2 with the place it refers to.
struct ORNXML_API Diagnostic {
  /// The file the message is about ("" for text parsed from memory).
  std::string file;
  /// The line, counted from 1 (0 when libxml2 gives none).
  int line = 0;
  /// The column, counted from 1 (0 when libxml2 gives none).
  int column = 0;
  /// libxml2's message, without a trailing line break.
  std::string message;

  /// "file:line:column: message", leaving out the parts that are missing.
  std::string to_string() const;
};

/// The base of every exception the layer throws.
class ORNXML_API Error : public std::runtime_error {
 public:
  /// An error whose what() is message.
  explicit Error(const std::string &message);
};

/// A document that is not well-formed (or that libxml2 could not read for
/// another reason than a failing file). what() is the first message as
/// "file:line:column: message".
class ORNXML_API ParseError : public Error {
 public:
  /// The error of diagnostics, of which the first one is the cause; there is
  /// at least one.
  explicit ParseError(std::vector<Diagnostic> diagnostics);

  /// The file of the first message ("" for text parsed from memory).
  const std::string &file() const noexcept { return m_diagnostics.front().file; }
  /// The line of the first message.
  int line() const noexcept { return m_diagnostics.front().line; }
  /// The column of the first message.
  int column() const noexcept { return m_diagnostics.front().column; }
  /// libxml2's first message.
  const std::string &message() const noexcept { return m_diagnostics.front().message; }
  /// Every message libxml2 gave for the parse, in order.
  const std::vector<Diagnostic> &diagnostics() const noexcept { return m_diagnostics; }

 private:
  std::vector<Diagnostic> m_diagnostics;
};

/// A document that breaks its DTD or XML Schema. what() lists every violation
/// on a line of its own.
class ORNXML_API ValidationError : public Error {
 public:
  /// The error of violations (at least one).
  explicit ValidationError(std::vector<Diagnostic> violations);
  /// Every violation in the order libxml2 found them, each with its line.
  const std::vector<Diagnostic> &violations() const noexcept { return m_violations; }

 private:
  std::vector<Diagnostic> m_violations;
};

/// A file that cannot be read or written. what() is "path: reason".
class ORNXML_API IoError : public Error {
 public:
  /// The error of the file path, for the reason the system (or libxml2) gave.
  IoError(std::filesystem::path path, std::string reason);
  /// The file.
  const std::filesystem::path &path() const noexcept { return m_path; }
  /// Why it failed, e.g. "No such file or directory".
  const std::string &reason() const noexcept { return m_reason; }

 private:
  std::filesystem::path m_path;
  std::string m_reason;
};

/// An XPath expression that libxml2 cannot compile or evaluate, or a prefix
/// that no binding names. what() is "expression: message".
class ORNXML_API XPathError : public Error {
 public:
  /// The error of the expression, with libxml2's message.
  XPathError(std::string expression, std::string message);
  /// The expression as given.
  const std::string &expression() const noexcept { return m_expression; }

 private:
  std::string m_expression;
};

/// A call the document cannot serve in its state or with its arguments: no
/// document (a moved-from or default-constructed Document), an encoding
/// libxml2 cannot write.
class ORNXML_API UsageError : public Error {
 public:
  /// The error with its explanation.
  explicit UsageError(const std::string &message);
};

}  // namespace ornxml
