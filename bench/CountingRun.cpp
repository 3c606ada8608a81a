#include "CountingRun.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ComparisonTable.h"
#include "ForkedChild.h"

namespace {

// Stops Google Benchmark before it runs any case, noting that it was about
// to: it does not when the filter selects nothing or when
// --benchmark_list_tests asks for the names alone, which it then writes to
// standard error, as the timed run's reporter does.
class StopBeforeRunning : public benchmark::ConsoleReporter {
 public:
  StopBeforeRunning() {
    SetOutputStream(&std::cerr);
    SetErrorStream(&std::cerr);
  }
  bool ReportContext(const Context &) override {
    m_bWouldRun = true;
    return false;
  }
  bool WouldRun() const { return m_bWouldRun; }

 private:
  bool m_bWouldRun = false;
};

// Sets Google Benchmark's --benchmark_list_tests, leaving its other flags
// (the filter among them) as they were read.
void SetListingOnly(char *strProgram, bool bListing) {
  std::string flag = std::string("--benchmark_list_tests=") + (bListing ? "true" : "false");
  char *args[] = {strProgram, flag.data(), nullptr};
  int cArgs = 2;
  benchmark::Initialize(&cArgs, args);
}

// The names of the cases the flags select, as Google Benchmark lists them.
std::vector<std::string> SelectedCaseNames(char *strProgram) {
  std::ostringstream listing;
  benchmark::ConsoleReporter lister;
  lister.SetOutputStream(&listing);
  lister.SetErrorStream(&std::cerr);
  SetListingOnly(strProgram, true);
  benchmark::RunSpecifiedBenchmarks(&lister);
  SetListingOnly(strProgram, false);
  std::vector<std::string> names;
  std::istringstream lines(listing.str());
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

// The filter that selects the case named strName and no other.
std::string ExactFilter(const std::string &strName) {
  std::string filter = "^";
  for (char c : strName) {
    if (strchr("\\^$.|?*+()[]{}", c) != nullptr) filter += '\\';
    filter += c;
  }
  return filter + "$";
}

}  // namespace

bool CountEachCaseInChild(char *strProgram) {
  StopBeforeRunning probe;
  benchmark::RunSpecifiedBenchmarks(&probe);
  if (!probe.WouldRun()) return true;
  const std::vector<std::string> names = SelectedCaseNames(strProgram);
  // Made before the first child, so that every child inherits the same heap.
  std::vector<std::string> filters;
  for (const std::string &name : names) filters.push_back(ExactFilter(name));
  bool bAllSucceeded = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string &filter = filters[i];
    const ForkedOutcome outcome = RunForked([&filter] {
      ResultCollector results;
      return benchmark::RunSpecifiedBenchmarks(&results, filter) == 1 && !results.AnyFailed();
    });
    if (outcome.bSucceeded) continue;
    std::cerr << names[i] << ": " << outcome.strFailure << "\n";
    bAllSucceeded = false;
  }
  return bAllSucceeded;
}
