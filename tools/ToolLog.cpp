/*
 * Routes the library's log through ToolSink. It keeps the latest error entry that is not one of
 * the library's own texts for LibraryReason, and echoes every entry to standard error only with
 * tracing. Without tracing, libxml2's generic messages are discarded.
 */
#include "ToolLog.h"

#include <cstdio>
#include <string_view>

#include <libxml/xmlerror.h>

#include "OrnLog.h"
#include "OrnString.h"

namespace ornxml::tool {

namespace {

bool g_bPrint = false;
std::string g_strReason;

bool IsLibraryText(const std::u16string_view text) { return text.rfind(u"COrnXml::", 0) == 0; }

void ToolSink(void *, LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strText) {
  if (eKind == LOG_ENTRY_ERROR) {
    // A null text or a library text leaves the kept reason as it was.
    if (strText != nullptr && !IsLibraryText(strText)) g_strReason = COrnString(strText).ToUtf8();
  }
  if (g_bPrint) OrnLogFileSink(stderr, eKind, iDepth, strText);
}

void DiscardLibxml2Message(void *, const char *, ...) {}

}  // namespace

void InstallToolLog(bool bPrint) {
  g_bPrint = bPrint;
  COrnLog::GetInstance()->SetSink(ToolSink, nullptr);
}

void ClearLibraryReason() { g_strReason.clear(); }

const std::string &LibraryReason() { return g_strReason; }

bool TracePrinted() { return g_bPrint; }

void QuietLibxml2Messages(bool bPrint) {
  if (!bPrint) xmlSetGenericErrorFunc(nullptr, DiscardLibxml2Message);
}

}  // namespace ornxml::tool
