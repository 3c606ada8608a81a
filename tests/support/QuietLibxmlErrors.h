// Keeps libxml2's error reports off the output while it lives, for tests
// whose documents are meant to fail; the previous handler comes back after.
#pragma once

#include <libxml/xmlerror.h>

class QuietLibxmlErrors {
 public:
  QuietLibxmlErrors() : m_SavedFunc(xmlGenericError), m_pSavedContext(xmlGenericErrorContext) {
    xmlSetGenericErrorFunc(nullptr, Ignore);
  }
  ~QuietLibxmlErrors() { xmlSetGenericErrorFunc(m_pSavedContext, m_SavedFunc); }
  QuietLibxmlErrors(const QuietLibxmlErrors &) = delete;
  QuietLibxmlErrors &operator=(const QuietLibxmlErrors &) = delete;

 private:
  static void Ignore(void *, const char *, ...) {}
  xmlGenericErrorFunc m_SavedFunc;
  void *m_pSavedContext;
};
