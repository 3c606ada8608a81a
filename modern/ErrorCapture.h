// Collects libxml2's messages for one call on the calling thread: libxml2's
// error handlers are per thread, so documents on other threads keep theirs.
#pragma once

#include <libxml/xmlerror.h>

#include <string>
#include <string_view>
#include <vector>

#include "Libxml2Compat.h"
#include "ornxml_errors.hpp"

namespace ornxml::detail {

class ErrorCapture {
 public:
  // Installs the capturing handlers on this thread; the destructor puts back
  // what was there.
  ErrorCapture();
  ErrorCapture(const ErrorCapture &) = delete;
  ErrorCapture &operator=(const ErrorCapture &) = delete;
  ~ErrorCapture();

  // The errors (not the warnings) so far: the first fatal error, which ended
  // the parse, first, then the others in order.
  const std::vector<Diagnostic> &Errors();
  // True when every error came from that libxml2 domain (XML_FROM_*).
  bool OnlyFrom(int iDomain);

 private:
  static void OnStructured(void *pContext, XmlErrorRecord pError);
  static void OnGeneric(void *pContext, const char *pFormat, ...);
  void FlushGeneric();

  xmlStructuredErrorFunc m_pSavedStructured;
  void *m_pSavedStructuredContext;
  xmlGenericErrorFunc m_pSavedGeneric;
  void *m_pSavedGenericContext;
  std::vector<Diagnostic> m_errors;
  std::vector<int> m_domains;
  std::string m_strPendingGeneric;
  bool m_bFatalSeen = false;
};

// A message of libxml2 as a diagnostic's text: without its trailing line
// breaks, and without the bytes of a character libxml2 cut in two when it
// shortened a quoted text.
std::string MessageText(std::string_view message);

// The diagnostic of a libxml2 error record, its message as MessageText makes it.
Diagnostic DiagnosticOf(const xmlError &error);

}  // namespace ornxml::detail
