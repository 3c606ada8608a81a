// The exceptions of the modern layer and their messages.
#include "ornxml_errors.hpp"

namespace ornxml {

namespace {

std::string FirstOf(const std::vector<Diagnostic> &diagnostics) {
  // Only the first diagnostic makes the message; an empty list gives "no document".
  return diagnostics.empty() ? std::string("no document") : diagnostics.front().to_string();
}

std::string EachOnALine(const std::vector<Diagnostic> &diagnostics) {
  std::string text;
  for (const Diagnostic &diagnostic : diagnostics) {
    if (!text.empty()) text += '\n';
    text += diagnostic.to_string();
  }
  return text;
}

std::vector<Diagnostic> AtLeastOne(std::vector<Diagnostic> diagnostics, const char *message) {
  if (diagnostics.empty()) diagnostics.push_back(Diagnostic{"", 0, 0, message});
  return diagnostics;
}

}  // namespace

std::string Diagnostic::to_string() const {
  std::string text = file;
  if (line > 0) text += (text.empty() ? "" : ":") + std::to_string(line);
  if (line > 0 && column > 0) text += ":" + std::to_string(column);
  return text.empty() ? message : text + ": " + message;
}

Error::Error(const std::string &message) : std::runtime_error(message) {}

ParseError::ParseError(std::vector<Diagnostic> diagnostics)
    : Error(FirstOf(diagnostics)),
      m_diagnostics(AtLeastOne(std::move(diagnostics), "no document")) {}

ValidationError::ValidationError(std::vector<Diagnostic> violations)
    : Error(EachOnALine(AtLeastOne(violations, "the document is not valid"))),
      m_violations(AtLeastOne(std::move(violations), "the document is not valid")) {}

IoError::IoError(std::filesystem::path path, std::string reason)
    : Error(path.string() + ": " + reason), m_path(std::move(path)), m_reason(std::move(reason)) {}

XPathError::XPathError(std::string expression, std::string message)
    : Error(expression + ": " + message), m_expression(std::move(expression)) {}

UsageError::UsageError(const std::string &message) : Error(message) {}

}  // namespace ornxml
