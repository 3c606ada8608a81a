/*
 * Test-side helpers for trace entries: a constructor for each kind, a printer for gtest failure
 * messages, and the sink that appends each entry and its depth to the capture that installed it.
 */
#include "LogCapture.h"

#include "OrnTextConversion.h"

void PrintTo(const LogEntry &entry, std::ostream *os) {
  // Indexed by the kind's value, so this order must follow the values of LOG_ENTRY_KIND.
  static const char *const kKinds[] = {"Enter", "Exit", "Error", "Info"};
  *os << kKinds[entry.eKind] << "(\"" << WideToUtf8(entry.strText.c_str()) << "\")";
}

LogEntry Enter(const std::u16string &text) { return {LOG_ENTRY_ENTER, text}; }
LogEntry Exit(const std::u16string &text) { return {LOG_ENTRY_EXIT, text}; }
LogEntry Error(const std::u16string &text) { return {LOG_ENTRY_ERROR, text}; }
LogEntry Info(const std::u16string &text) { return {LOG_ENTRY_INFO, text}; }

LogCapture::LogCapture() { COrnLog::GetInstance()->SetSink(&LogCapture::Sink, this); }

LogCapture::~LogCapture() { COrnLog::GetInstance()->SetSink(nullptr, nullptr); }

void LogCapture::Clear() {
  m_Entries.clear();
  m_Depths.clear();
}

void LogCapture::Sink(void *pContext, LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strText) {
  auto *self = static_cast<LogCapture *>(pContext);
  self->m_Entries.push_back({eKind, strText});
  self->m_Depths.push_back(iDepth);
}
