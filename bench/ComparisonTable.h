// Collects the benchmark runs and prints the one comparison table: work, the
// library's figure, the reference's, their ratio, the target and the verdict.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "BenchInputs.h"

// Passes every run on to the console (on stderr) and keeps, for each case,
// the fastest repetition (by the clock IsTimedByWallClock names) or the error
// that stopped it.
class ResultCollector : public benchmark::ConsoleReporter {
 public:
  ResultCollector();
  void ReportRuns(const std::vector<Run> &runs) override;

  struct Result {
    double dMilliseconds = -1;  // per iteration, fastest repetition; below 0 when none finished
    std::string strError;
  };
  // The case's result; nullptr when it did not run.
  const Result *Find(const std::string &strName) const;
  // True when a case stopped because its result was wrong.
  bool AnyFailed() const;

 private:
  std::map<std::string, Result> m_Results;
};

// Peak resident sizes in KiB by side (below 0: failed), and that of a child
// that does nothing.
struct PeakMemory {
  long lBaselineKib = -1;
  std::map<std::string, long> Sides;
};

void PrintComparisonTable(std::ostream &out, const ResultCollector &results, const PeakMemory &peaks,
                          const BenchInputs &inputs);
