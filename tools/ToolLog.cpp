#include "ToolLog.h"

#include <cstdio>

#include <libxml/xmlerror.h>

#include "OrnLog.h"

namespace {

bool g_bPrint = false;
bool g_bErrorSeen = false;

void ToolSink(void *, LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strText) {
  if (eKind == LOG_ENTRY_ERROR) g_bErrorSeen = true;
  if (g_bPrint) OrnLogFileSink(stderr, eKind, iDepth, strText);
}

void DiscardLibxml2Message(void *, const char *, ...) {}

}  // namespace

void InstallToolLog(bool bPrint) {
  g_bPrint = bPrint;
  COrnLog::GetInstance()->SetSink(ToolSink, nullptr);
}

bool LibraryReportedError() { return g_bErrorSeen; }

void QuietLibxml2Messages(bool bPrint) {
  if (!bPrint) xmlSetGenericErrorFunc(nullptr, DiscardLibxml2Message);
}
