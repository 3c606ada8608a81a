/*
 * Keeps a process-wide trace log: one sink function and its context in globals behind a mutex,
 * plus an atomic flag that mirrors whether a sink is set, so writers can skip formatting without
 * locking. EnterFunction and ExitFunction move a per-thread depth counter that every entry
 * carries. Text is formatted before the lock is taken, and the sink runs with the lock held. As a
 * result, sink calls never overlap, and SetSink waits for any call still running.
 */
#include "OrnLog.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "OrnString.h"
#include "OrnTextConversion.h"

namespace {

// Written only under g_SinkMutex but read without it; the release store in SetSink pairs with the
// acquire load in IsListening.
std::atomic<bool> g_bListening{false};
std::mutex g_SinkMutex;  // guards the sink and its context, and serialises calls to it
LOG_SINK g_pSink = nullptr;
void *g_pSinkContext = nullptr;
// Per thread, so nesting on one thread never shifts the depth reported by another.
thread_local int t_iDepth = 0;

}  // namespace

COrnLog *COrnLog::GetInstance() {
  static COrnLog log;
  return &log;
}

void COrnLog::SetSink(LOG_SINK pSink, void *pContext) {
  std::lock_guard<std::mutex> lock(g_SinkMutex);
  g_pSink = pSink;
  g_pSinkContext = pContext;
  g_bListening.store(pSink != nullptr, std::memory_order_release);
}

bool COrnLog::IsListening() const { return g_bListening.load(std::memory_order_acquire); }

// pArgs null means strFormat is literal text, which ExitFunction needs. The sink is checked again
// under the lock because it may have been removed after the caller's IsListening check.
void COrnLog::Write(LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strFormat, va_list *pArgs) {
  COrnString strText;
  if (pArgs != nullptr)
    strText.FormatV(strFormat, *pArgs);
  else
    strText = strFormat;
  std::lock_guard<std::mutex> lock(g_SinkMutex);
  if (g_pSink != nullptr) g_pSink(g_pSinkContext, eKind, iDepth, strText);
}

int COrnLog::EnterFunction(LPCTSTR strFormat, ...) {
  // The depth rises even with no sink, so a later ExitFunction stays balanced. The entry gets the
  // depth before the increment: the outermost enter reports 0.
  const int iDepth = t_iDepth++;
  if (!IsListening()) return 0;
  va_list args;
  va_start(args, strFormat);
  Write(LOG_ENTRY_ENTER, iDepth, strFormat, &args);
  va_end(args);
  return 1;
}

LPCTSTR COrnLog::ExitFunction(LPCTSTR strText) {
  // Clamped so that an unmatched exit never goes negative; the exit entry then carries the same
  // depth as its enter entry.
  if (t_iDepth > 0) --t_iDepth;
  if (IsListening()) Write(LOG_ENTRY_EXIT, t_iDepth, strText, nullptr);
  return strText;
}

int COrnLog::AddError(LPCTSTR strFormat, ...) {
  if (!IsListening()) return 0;
  va_list args;
  va_start(args, strFormat);
  Write(LOG_ENTRY_ERROR, t_iDepth, strFormat, &args);
  va_end(args);
  return 1;
}

int COrnLog::AddInfo(LPCTSTR strFormat, ...) {
  if (!IsListening()) return 0;
  va_list args;
  va_start(args, strFormat);
  Write(LOG_ENTRY_INFO, t_iDepth, strFormat, &args);
  va_end(args);
  return 1;
}

void OrnLogFileSink(void *pContext, LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strText) {
  auto *pFile = static_cast<FILE *>(pContext);
  if (pFile == nullptr) return;
  // Indexed by eKind, so the order must follow LOG_ENTRY_KIND.
  static const char *const kMarks[] = {"> ", "< ", "! ", "i "};
  const std::string text = WideToUtf8(strText);
  // "%*s" with an empty string prints 2*iDepth blanks: depth 2 gives four blanks before the mark.
  fprintf(pFile, "%*s%s%s\n", 2 * iDepth, "", kMarks[eKind], text.c_str());
}
