// ornxml_bench: the library and its references side by side on generated
// documents, ending with the comparison table on standard output.
//
// Own flag: --tiny (or ORNXML_BENCH_TINY=1) makes every input small and runs
// each case once, to show that every case still builds and runs. All other
// flags go to Google Benchmark.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "BenchCases.h"
#include "BenchInputs.h"
#include "ComparisonTable.h"
#include "PeakMemory.h"

namespace {

bool TakeTinyFlag(int &argc, char **argv) {
  const char *env = getenv("ORNXML_BENCH_TINY");
  bool bTiny = env != nullptr && strcmp(env, "") != 0 && strcmp(env, "0") != 0;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--tiny") == 0)
      bTiny = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return bTiny;
}

// Runs before anything large is held in memory, since each child starts as a
// copy of this process.
PeakMemory MeasurePeaks(const std::string &strPath) {
  PeakMemory peaks;
  peaks.lBaselineKib = PeakResidentKib([] { return true; });
  std::vector<PeakCase> cases = {LibraryPeakCase(strPath), ReferencePeakCase(strPath)};
  for (PeakCase &peer : PeerPeakCases(strPath)) cases.push_back(std::move(peer));
  for (const PeakCase &peakCase : cases) peaks.Sides[peakCase.strSide] = PeakResidentKib(peakCase.Work);
  return peaks;
}

// glibc adapts its thresholds to the largest block freed so far and returns
// freed memory to the system, so that a case's time would depend on which
// cases ran before it. Fixed thresholds give every case, library and
// reference alike, the same allocator: freed memory is kept for reuse.
void KeepFreedMemory() {
  constexpr int kLarge = 1 << 30;
  mallopt(M_MMAP_THRESHOLD, kLarge / 2);
  mallopt(M_TRIM_THRESHOLD, kLarge);
}

}  // namespace

int main(int argc, char **argv) {
  const bool bTiny = TakeTinyFlag(argc, argv);
  BenchInputs inputs(bTiny);
  const PeakMemory peaks = MeasurePeaks(inputs.Set(InputSize::kFull).Config.strPath);
  KeepFreedMemory();

  RegisterLibraryCases(inputs, bTiny);
  RegisterReferenceCases(inputs, bTiny);
  RegisterPeerCases(inputs, bTiny);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ResultCollector results;
  benchmark::RunSpecifiedBenchmarks(&results);
  benchmark::Shutdown();
  PrintComparisonTable(std::cout, results, peaks, inputs);
  return results.AnyFailed() ? 1 : 0;  // a wrong result fails CI's tiny run
}
