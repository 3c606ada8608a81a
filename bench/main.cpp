// ornxml_bench: the library and its references side by side on generated
// documents, ending with the comparison table on standard output.
//
// Own flags:
//   --tiny (or ORNXML_BENCH_TINY=1)  every input small, each case run once:
//                                    shows that every case builds, runs and
//                                    finds the right result.
//   --count                          the counting run under callgrind (see
//                                    InstructionCount.h): cases only, no table.
//   --counts=PREFIX                  the callgrind dumps of a counting run,
//                                    which judge the table's rows.
// All other flags go to Google Benchmark. The exit status is 1 when a case
// failed, a row lacks its figures or (except with --tiny) a judged row missed
// its target.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "BenchCases.h"
#include "BenchInputs.h"
#include "ComparisonTable.h"
#include "CountingRun.h"
#include "PeakMemory.h"

namespace {

struct Options {
  RunMode mode;
  std::string strCounts;
};

// Takes the own flags out of argv, leaving Google Benchmark's.
Options TakeOwnFlags(int &argc, char **argv) {
  Options options;
  const char *env = getenv("ORNXML_BENCH_TINY");
  options.mode.bTiny = env != nullptr && strcmp(env, "") != 0 && strcmp(env, "0") != 0;
  const std::string countsFlag = "--counts=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--tiny")
      options.mode.bTiny = true;
    else if (arg == "--count")
      options.mode.bCounting = true;
    else if (arg.rfind(countsFlag, 0) == 0)
      options.strCounts = arg.substr(countsFlag.size());
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return options;
}

// Runs before anything large is held in memory, since each child starts as a
// copy of this process.
PeakMemory MeasurePeaks(const BenchInputs &inputs, bool bTiny) {
  // The documents were generated in memory and freed: memory a child could
  // reuse without growing would hide part of its work.
  malloc_trim(0);
  PeakMemory peaks;
  peaks.lBaselineKib = PeakResidentKib([] { return true; });
  peaks.cbStream = bTiny ? 10 * 1000 * 1000 : 1000 * 1000 * 1000;
  peaks.cbPullRead = bTiny ? 10 * 1000 * 1000 : 100 * 1000 * 1000;
  for (Shape eShape : kShapes) {
    PeakMemory::OfShape &shape = peaks.Shapes[eShape];
    const std::string &strPath = inputs.Set({eShape, InputSize::kFull}).Document.strPath;
    std::vector<PeakCase> cases = {LibraryPeakCase(strPath), ReferencePeakCase(strPath)};
    for (PeakCase &peer : PeerPeakCases(strPath)) cases.push_back(std::move(peer));
    for (PeakCase &typeZero : TypeZeroPeakCases(strPath)) cases.push_back(std::move(typeZero));
    for (const PeakCase &peakCase : cases)
      shape.Sides[peakCase.strSide] = PeakResidentKib(peakCase.Work);
    for (const PeakCase &peakCase : {LibraryStreamPeakCase(eShape, peaks.cbStream),
                                     ReferenceStreamPeakCase(eShape, peaks.cbStream)})
      shape.StreamSides[peakCase.strSide] = PeakResidentKib(peakCase.Work);
    for (const PeakCase &peakCase : {ReaderPeakCase(eShape, peaks.cbPullRead),
                                     XmlTextReaderPeakCase(eShape, peaks.cbPullRead)})
      shape.PullReadSides[peakCase.strSide] = PeakResidentKib(peakCase.Work);
  }
  return peaks;
}

// glibc adapts its thresholds to the largest block freed so far and returns
// freed memory to the system, so that a case's time would depend on which
// cases ran before it. Fixed thresholds give every case, library and
// reference alike, the same allocator: freed memory is kept for reuse.
void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, kTrimThreshold / 2);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

}  // namespace

int main(int argc, char **argv) {
  const Options options = TakeOwnFlags(argc, argv);
  BenchInputs inputs(options.mode.bTiny);
  PeakMemory peaks;
  if (!options.mode.bCounting)
    peaks = MeasurePeaks(inputs, options.mode.bTiny);
  KeepFreedMemory();

  RegisterLibraryCases(inputs, options.mode);
  RegisterTypeZeroCases(inputs, options.mode);
  RegisterReferenceCases(inputs, options.mode);
  RegisterPeerCases(inputs, options.mode);
  RegisterModernCases(inputs, options.mode);
  RegisterReaderCases(inputs, options.mode);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (options.mode.bCounting) {
    const bool bAllSucceeded = CountEachCaseInChild(argv[0]);
    benchmark::Shutdown();
    return bAllSucceeded ? 0 : 1;
  }
  ResultCollector results;
  benchmark::RunSpecifiedBenchmarks(&results);
  benchmark::Shutdown();

  const TableOutcome outcome = PrintComparisonTable(
      std::cout, results, ReadInstructionCounts(options.strCounts), peaks, inputs);
  const bool bTargetsCount = !options.mode.bTiny;
  return results.AnyFailed() || !outcome.bComplete || (bTargetsCount && !outcome.bAllMet) ? 1 : 0;
}
