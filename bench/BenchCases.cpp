#include "BenchCases.h"

std::string CaseName(const std::string &strWork, const std::string &strSide, InputSize eSize) {
  return strWork + "/" + strSide + (eSize == InputSize::kFull ? "/full" : "/tenth");
}

bool IsTimedByWallClock(const std::string &strCaseName) {
  for (const char *work : {work::kSave, work::kThreadedOpenFile})
    if (strCaseName.rfind(std::string(work) + "/", 0) == 0) return true;
  return false;
}

void RegisterCaseAt(InputSize eSize, const char *work, const char *side, const RunMode &mode,
                    CaseBody body) {
  const std::string name = CaseName(work, side, eSize);
  benchmark::internal::Benchmark *pCase =
      benchmark::RegisterBenchmark(name.c_str(), [body, eSize, name](benchmark::State &state) {
        SetMeasuredCase(name);
        body(state, eSize);
      });
  pCase->Unit(benchmark::kMillisecond)->UseRealTime();
  if (mode.bCounting)
    pCase->Iterations(kCountingIterations);
  else if (mode.bTiny)
    pCase->Iterations(1);
}

void RegisterCase(const char *work, const char *side, const RunMode &mode, CaseBody body) {
  for (InputSize eSize : {InputSize::kTenth, InputSize::kFull})
    RegisterCaseAt(eSize, work, side, mode, body);
}

bool Check(benchmark::State &state, bool bOk, const char *strWhat) {
  if (!bOk) state.SkipWithError(strWhat);
  return bOk;
}
