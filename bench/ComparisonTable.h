// Collects the benchmark runs and prints the one comparison table. Each row
// is judged by the ratio of instructions (callgrind) of the library and its
// reference for the same work; the times of the timed run stand beside them
// as context.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "BenchInputs.h"

// Passes every run on to the console (on stderr) and keeps, for each case,
// the time of every repetition (by the clock IsTimedByWallClock names, and in
// processor time) or the error that stopped it.
class ResultCollector : public benchmark::ConsoleReporter {
 public:
  ResultCollector();
  void ReportRuns(const std::vector<Run> &runs) override;

  struct Result {
    std::vector<double> Milliseconds;  // per iteration, one per repetition
    std::vector<double> CpuMilliseconds;  // the same in processor time
    std::string strError;
    bool Finished() const { return !Milliseconds.empty() && strError.empty(); }
    double Median() const;
    double Fastest() const;
    double Slowest() const;
  };
  // The case's result; nullptr when it did not run.
  const Result *Find(const std::string &strName) const;
  // True when a case stopped because its result was wrong.
  bool AnyFailed() const;

 private:
  std::map<std::string, Result> m_Results;
};

// Peak resident sizes in KiB, and that of a child that does nothing: for each
// shape, by side (below 0: failed), after opening the main document, after
// streaming a generated document of cbStream bytes through a pipe, and after
// a pull reader's walk of one of cbPullRead bytes.
struct PeakMemory {
  struct OfShape {
    std::map<std::string, long> Sides;
    std::map<std::string, long> StreamSides;
    std::map<std::string, long> PullReadSides;
  };
  long lBaselineKib = -1;
  size_t cbStream = 0;
  size_t cbPullRead = 0;
  std::map<Shape, OfShape> Shapes;
};

// Instructions per iteration by case name (see InstructionCount.h).
using InstructionCounts = std::map<std::string, double>;

// What the table found: every row has its figures, and every judged row met
// its target.
struct TableOutcome {
  bool bComplete = true;
  bool bAllMet = true;
};

TableOutcome PrintComparisonTable(std::ostream &out, const ResultCollector &results,
                                  const InstructionCounts &counts, const PeakMemory &peaks,
                                  const BenchInputs &inputs);
