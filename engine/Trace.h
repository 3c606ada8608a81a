// Entry and exit tracing of the document operations.
#pragma once

#include <type_traits>

#include "OrnLog.h"

// Writes the entry line when constructed and the exit line when destroyed, so
// that every return path of an operation ends with its exit line.
class TraceScope {
 public:
  template <typename... Args>
  TraceScope(LPCTSTR strExitText, LPCTSTR strEnterFormat, Args... args)
      : m_strExitText(strExitText) {
    static_assert(((std::is_pointer_v<Args> || std::is_integral_v<Args>) && ...),
                  "trace arguments are texts (LPCTSTR) and 32-bit integers");
    COrnLog::GetInstance()->EnterFunction(strEnterFormat, args...);
  }
  TraceScope(const TraceScope &) = delete;
  TraceScope &operator=(const TraceScope &) = delete;
  ~TraceScope() { COrnLog::GetInstance()->ExitFunction(m_strExitText); }

 private:
  LPCTSTR m_strExitText;
};
