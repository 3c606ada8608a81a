#include "InstructionCount.h"

#include <malloc.h>
#include <valgrind/callgrind.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The dump's name: the case, then the number of counted iterations.
constexpr char kDumpTag[] = "case ";
constexpr char kIterationsTag[] = " iterations ";

// Reads the case name and the instructions per iteration from one dump file;
// false for a dump that is not a case's (such as the one at exit).
bool ReadDump(const std::filesystem::path &path, std::string &strCase, double &dPerIteration) {
  std::ifstream in(path);
  const std::string trigger = std::string("desc: Trigger: Client Request: ") + kDumpTag;
  std::string line;
  long cIterations = 0;
  bool bNamed = false;
  while (std::getline(in, line)) {
    if (line.rfind(trigger, 0) == 0) {
      const std::string rest = line.substr(trigger.size());
      const size_t at = rest.rfind(kIterationsTag);
      if (at == std::string::npos) return false;
      strCase = rest.substr(0, at);
      cIterations = std::atol(rest.c_str() + at + sizeof kIterationsTag - 1);
      bNamed = cIterations > 0;
    } else if (bNamed && line.rfind("totals: ", 0) == 0) {
      dPerIteration = std::atof(line.c_str() + 8) / static_cast<double>(cIterations);
      return true;
    }
  }
  return false;
}

std::string &MeasuredCase() {
  static std::string strName;
  return strName;
}

}  // namespace

void SetMeasuredCase(const std::string &strName) { MeasuredCase() = strName; }

// The counted iteration starts from a consolidated heap: the small free
// chunks that the case's set-up and its first iteration left would otherwise
// be merged inside it, and the allocator's tidying of them (a twelfth of an
// open of the records) would count as the case's work. glibc's mallopt
// merges them before it sets anything; setting the trim threshold again keeps
// the memory the first iteration warmed, which malloc_trim would hand back to
// the system. A block too large for the thread's cache then has glibc sort
// the merged chunks into its bins, which would otherwise weigh on a small
// case's first allocation.
void Measured::BeforeIteration() {
  if (++m_cStarted != 2) return;
  if (RUNNING_ON_VALGRIND) {
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    free(malloc(4096));
  }
  CALLGRIND_ZERO_STATS;
  CALLGRIND_START_INSTRUMENTATION;
  m_bCounting = true;
}

Measured::~Measured() {
  if (!m_bCounting) return;
  CALLGRIND_STOP_INSTRUMENTATION;
  if (m_State.error_occurred()) return;
  const std::string name =
      kDumpTag + MeasuredCase() + kIterationsTag + std::to_string(m_cStarted - 1);
  CALLGRIND_DUMP_STATS_AT(name.c_str());
}

std::map<std::string, double> ReadInstructionCounts(const std::string &strPrefix) {
  std::map<std::string, double> counts;
  const std::filesystem::path prefix(strPrefix);
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(prefix.parent_path(), error)) {
    if (entry.path().filename().string().rfind(prefix.filename().string(), 0) != 0) continue;
    std::string strCase;
    double dPerIteration = 0;
    if (ReadDump(entry.path(), strCase, dPerIteration)) counts[strCase] = dPerIteration;
  }
  return counts;
}
