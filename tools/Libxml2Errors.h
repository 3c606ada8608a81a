// libxml2's errors as the tool takes them: the message without its line
// break, and every error of this thread sent to one handler while an object
// lives.
#pragma once

#include <libxml/globals.h>
#include <libxml/xmlerror.h>

#include <string>

namespace ornxml::tool {

inline std::string MessageOf(const xmlError &error) {
  std::string message = error.message != nullptr ? error.message : "";
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return message;
}

// Checks that report through no parser (at the end of a document, or while a
// grammar loads) reach the handler too, and nothing reaches standard error.
class ErrorRoute {
 public:
  ErrorRoute(void *pContext, xmlStructuredErrorFunc pHandler)
      : m_pSaved(xmlStructuredError), m_pSavedContext(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(pContext, pHandler);
  }
  ~ErrorRoute() { xmlSetStructuredErrorFunc(m_pSavedContext, m_pSaved); }
  ErrorRoute(const ErrorRoute &) = delete;
  ErrorRoute &operator=(const ErrorRoute &) = delete;

 private:
  xmlStructuredErrorFunc m_pSaved;
  void *m_pSavedContext;
};

}  // namespace ornxml::tool
