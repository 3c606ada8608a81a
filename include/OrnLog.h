// COrnLog: the process-wide trace log. Entries go to a sink that the program
// installs; with no sink they are dropped before any formatting.
#pragma once

#include <cstdarg>

#include "OrnTypes.h"

enum LOG_ENTRY_KIND { LOG_ENTRY_ENTER, LOG_ENTRY_EXIT, LOG_ENTRY_ERROR, LOG_ENTRY_INFO };

// Receives one entry: its kind, the nesting depth on the calling thread and
// its text, which is valid only during the call.
typedef void (*LOG_SINK)(void *pContext, LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strText);

class ORN_API COrnLog {
 public:
  // The process-wide log; never NULL.
  static COrnLog *GetInstance();

  // Installs the sink that receives every entry from now on; NULL drops them.
  // Safe to call from any thread.
  void SetSink(LOG_SINK pSink, void *pContext);

  // True while a sink is installed: callers may skip preparing a costly argument.
  bool IsListening() const;

  // Each writes one entry; the format takes %s (LPCTSTR), %d (32-bit) and %%.
  // An enter entry deepens what follows on this thread, an exit entry undoes it.
  int EnterFunction(LPCTSTR strFormat, ...);
  LPCTSTR ExitFunction(LPCTSTR strText);
  int AddError(LPCTSTR strFormat, ...);
  int AddInfo(LPCTSTR strFormat, ...);

 private:
  COrnLog() = default;
  void Write(LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strFormat, va_list *pArgs);
};

// A ready sink: writes each entry as one UTF-8 line to the FILE* given as
// pContext, indented two blanks per depth, behind a mark for its kind
// ("> " enter, "< " exit, "! " error, "i " info).
ORN_API void OrnLogFileSink(void *pContext, LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strText);
