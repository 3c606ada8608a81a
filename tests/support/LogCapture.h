// Records the trace log's entries while it lives, for comparison of whole
// entry sequences.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "OrnLog.h"

struct LogEntry {
  LOG_ENTRY_KIND eKind;
  std::u16string strText;
  // Only kind and text are compared; depths are kept in a separate vector and take no part.
  bool operator==(const LogEntry &other) const {
    return eKind == other.eKind && strText == other.strText;
  }
};

void PrintTo(const LogEntry &entry, std::ostream *os);

LogEntry Enter(const std::u16string &text);
LogEntry Exit(const std::u16string &text);
LogEntry Error(const std::u16string &text);
LogEntry Info(const std::u16string &text);

class LogCapture {
 public:
  // Sets this object as the log's sink; the destructor sets a null sink, not whichever sink was
  // there before.
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;

  const std::vector<LogEntry> &Entries() const { return m_Entries; }
  // Returns a copy that runs parallel to Entries: element i is the depth of entry i.
  std::vector<int> Depths() const { return m_Depths; }
  void Clear();

 private:
  // Static so that it can be passed as a plain function pointer; pContext carries the capture.
  static void Sink(void *pContext, LOG_ENTRY_KIND eKind, int iDepth, LPCTSTR strText);
  std::vector<LogEntry> m_Entries;
  std::vector<int> m_Depths;
};
