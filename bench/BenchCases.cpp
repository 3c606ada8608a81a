/*
 * Registers each benchmark case under the name "work/side/shape/size". RegisterCase covers both
 * sizes through RegisterCaseAt, which covers every shape through RegisterCaseFor. Each registered
 * body first records its name with SetMeasuredCase.
 */
#include "BenchCases.h"

std::string CaseName(const std::string &strWork, const std::string &strSide, InputKey key) {
  return strWork + "/" + strSide + "/" + ShapeName(key.eShape) +
         (key.eSize == InputSize::kFull ? "/full" : "/tenth");
}

bool IsTimedByWallClock(const std::string &strCaseName) {
  // rfind at position 0 is a starts-with test. The trailing slash stops a work name that merely
  // begins with "Save" from matching.
  for (const char *work : {work::kSave, work::kThreadedOpenFile})
    if (strCaseName.rfind(std::string(work) + "/", 0) == 0) return true;
  return false;
}

void RegisterCaseFor(InputKey key, const char *work, const char *side, const RunMode &mode,
                     CaseBody body) {
  const std::string name = CaseName(work, side, key);
  benchmark::internal::Benchmark *pCase =
      benchmark::RegisterBenchmark(name.c_str(), [body, key, name](benchmark::State &state) {
        SetMeasuredCase(name);
        body(state, key);
      });
  pCase->Unit(benchmark::kMillisecond)->UseRealTime();
  // The threaded cases work on threads of their own: their processor time is the process's.
  if (std::string(work) == work::kThreadedOpenFile) pCase->MeasureProcessCPUTime();
  // Counting takes precedence over tiny: a counted run gets kCountingIterations even when bTiny is
  // set.
  if (mode.bCounting)
    pCase->Iterations(kCountingIterations);
  else if (mode.bTiny)
    pCase->Iterations(1);
}

void RegisterCaseAt(InputSize eSize, const char *work, const char *side, const RunMode &mode,
                    CaseBody body) {
  for (Shape eShape : kShapes) RegisterCaseFor({eShape, eSize}, work, side, mode, body);
}

void RegisterCase(const char *work, const char *side, const RunMode &mode, CaseBody body) {
  for (InputSize eSize : {InputSize::kTenth, InputSize::kFull})
    RegisterCaseAt(eSize, work, side, mode, body);
}

bool Check(benchmark::State &state, bool bOk, const char *strWhat) {
  if (!bOk) state.SkipWithError(strWhat);
  return bOk;
}
