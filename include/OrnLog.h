/// @file
/// COrnLog: the process-wide trace log. Entries go to a sink that the program
/// installs; with no sink they are dropped before any formatting.
#pragma once

#include <cstdarg>

#include "OrnTypes.h"

/// The kind of a log entry, as handed to the sink.
enum LOG_ENTRY_KIND {
  LOG_ENTRY_ENTER,  ///< An operation begins (COrnLog::EnterFunction).
  LOG_ENTRY_EXIT,   ///< An operation returns (COrnLog::ExitFunction).
  LOG_ENTRY_ERROR,  ///< A failure (COrnLog::AddError).
  LOG_ENTRY_INFO    ///< A notable event or success (COrnLog::AddInfo).
};

/// Receives one entry: pContext as given to COrnLog::SetSink, the entry's kind,
/// the nesting depth on the writing thread (0 outermost) and its text, which
/// the log owns and which is valid only during the call. Calls are serialised:
/// a sink never runs twice at once, and must not write to the log itself.
typedef void (*LOG_SINK)(void *pContext, LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strText);

/// The process-wide trace log, written by every operation of the document
/// interface. Safe to use from any thread; the nesting depth is kept per thread.
class ORN_API COrnLog {
 public:
  /// The process-wide log; never NULL. The log owns itself: never delete it.
  static COrnLog *GetInstance();

  /// Installs pSink, which receives every entry from now on together with
  /// pContext; NULL drops entries. The caller keeps ownership of pContext,
  /// which must stay valid while the sink is installed. Safe to call from any
  /// thread; once it returns, the previous sink is no longer called.
  void SetSink(LOG_SINK pSink, void *pContext);

  /// True while a sink is installed: callers may skip preparing a costly argument.
  bool IsListening() const;

  /// Writes an enter entry: strFormat expanded as COrnString::Format does
  /// (%s takes an LPCTSTR, %d a 32-bit integer, %% a percent sign). Entries
  /// that follow on this thread are one level deeper until the matching
  /// ExitFunction, whether or not a sink listens. Returns 1 when the entry went
  /// to a sink, 0 when none was installed.
  int EnterFunction(LPCTSTR strFormat, ...);
  /// Undoes one level of EnterFunction on this thread (never below 0) and
  /// writes strText as an exit entry, as it is, without formatting. Returns
  /// strText.
  LPCTSTR ExitFunction(LPCTSTR strText);
  /// Writes an error entry: strFormat expanded as in EnterFunction. Returns 1
  /// when the entry went to a sink, 0 when none was installed.
  int AddError(LPCTSTR strFormat, ...);
  /// Writes an information entry: strFormat expanded as in EnterFunction.
  /// Returns 1 when the entry went to a sink, 0 when none was installed.
  int AddInfo(LPCTSTR strFormat, ...);

 private:
  COrnLog() = default;
  void Write(LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strFormat, va_list *pArgs);
};

/// A ready sink: writes each entry as one UTF-8 line to the FILE* given as
/// pContext (nothing when it is NULL), indented two blanks per depth, behind a
/// mark for its kind ("> " enter, "< " exit, "! " error, "i " info). The caller
/// keeps the FILE open and closes it; the sink does not flush it.
ORN_API void OrnLogFileSink(void *pContext, LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strText);
