/*
 * Gathers libxml2's error reports while an ErrorCapture lives: the constructor saves the thread's
 * structured and generic handlers and installs its own, and the destructor puts the saved ones
 * back. Structured reports become Diagnostics, and each report's domain is kept at the same index
 * in a second vector. Generic text builds up until a line break ends it, and is then stored as a
 * Diagnostic without position whose domain is XML_FROM_NONE. Errors and OnlyFrom first flush any
 * unfinished generic text.
 */
#include "ErrorCapture.h"

#include <libxml/globals.h>
#include <libxml/parser.h>

#include <cstdarg>
#include <cstdio>

#include "OrnTextConversion.h"

namespace ornxml::detail {

std::string MessageText(std::string_view message) {
  std::string text = WellFormedUtf8(message);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

Diagnostic DiagnosticOf(const xmlError &error) {
  Diagnostic diagnostic;
  diagnostic.file = error.file != nullptr ? error.file : "";
  diagnostic.line = error.line;
  // libxml2 keeps the column of a parse error in int2.
  diagnostic.column = error.int2;
  diagnostic.message = MessageText(error.message != nullptr ? error.message : "");
  return diagnostic;
}

ErrorCapture::ErrorCapture()
    : m_pSavedStructured(xmlStructuredError),
      m_pSavedStructuredContext(xmlStructuredErrorContext),
      m_pSavedGeneric(xmlGenericError),
      m_pSavedGenericContext(xmlGenericErrorContext) {
  xmlSetStructuredErrorFunc(this, OnStructured);
  xmlSetGenericErrorFunc(this, OnGeneric);
}

ErrorCapture::~ErrorCapture() {
  xmlSetGenericErrorFunc(m_pSavedGenericContext, m_pSavedGeneric);
  xmlSetStructuredErrorFunc(m_pSavedStructuredContext, m_pSavedStructured);
}

const std::vector<Diagnostic> &ErrorCapture::Errors() {
  FlushGeneric();
  return m_errors;
}

bool ErrorCapture::OnlyFrom(int iDomain) {
  FlushGeneric();
  // With nothing captured, the loop never runs and the result is true; a generic message, stored
  // as XML_FROM_NONE, makes any other domain false.
  for (int domain : m_domains)
    if (domain != iDomain) return false;
  return true;
}

void ErrorCapture::OnStructured(void *pContext, XmlErrorRecord pError) {
  auto *pCapture = static_cast<ErrorCapture *>(pContext);
  // Only errors and fatal errors are kept; warnings return here.
  if (pCapture == nullptr || pError == nullptr || pError->level < XML_ERR_ERROR) return;
  // Only the first fatal error moves to the front: reports E1, F1, E2, F2 arriving in that order
  // are stored as F1, E1, E2, F2.
  const bool bCause = pError->level == XML_ERR_FATAL && !pCapture->m_bFatalSeen;
  pCapture->m_bFatalSeen = pCapture->m_bFatalSeen || bCause;
  const size_t at = bCause ? 0 : pCapture->m_errors.size();
  pCapture->m_errors.insert(pCapture->m_errors.begin() + at, DiagnosticOf(*pError));
  // The domain goes in at the same index, which keeps m_domains parallel to m_errors.
  pCapture->m_domains.insert(pCapture->m_domains.begin() + at, pError->domain);
}

// A generic message may come in pieces; a line break ends it.
void ErrorCapture::OnGeneric(void *pContext, const char *pFormat, ...) {
  auto *pCapture = static_cast<ErrorCapture *>(pContext);
  if (pCapture == nullptr || pFormat == nullptr) return;
  char piece[1024];
  va_list args;
  va_start(args, pFormat);
  vsnprintf(piece, sizeof piece, pFormat, args);
  va_end(args);
  // Pieces without a final line break wait here, so "foo" followed by "bar\n" becomes the single
  // message "foobar".
  pCapture->m_strPendingGeneric += piece;
  if (!pCapture->m_strPendingGeneric.empty() && pCapture->m_strPendingGeneric.back() == '\n')
    pCapture->FlushGeneric();
}

void ErrorCapture::FlushGeneric() {
  const std::string message = MessageText(m_strPendingGeneric);
  m_strPendingGeneric.clear();
  if (message.empty()) return;
  m_errors.push_back(Diagnostic{"", 0, 0, message});
  m_domains.push_back(XML_FROM_NONE);
}

}  // namespace ornxml::detail
