/*
 * Peak resident KiB of work run in a forked child; -1 when it failed.
 */
#include "PeakMemory.h"

#include "ForkedChild.h"

long PeakResidentKib(const std::function<bool()> &Work) {
  const ForkedOutcome outcome = RunForked(Work);
  return outcome.bSucceeded ? outcome.lPeakResidentKib : -1;
}
