// Work run in a child process forked from the benchmark, which starts as an
// exact copy of it: memory, heap and all.
#pragma once

#include <functional>
#include <string>

// How the child ended: bSucceeded when it exited with status 0, its maximum
// resident size in KiB, and otherwise what went wrong ("exit status 1",
// "killed by signal 11 (Segmentation fault)", or why it could not start).
struct ForkedOutcome {
  bool bSucceeded = false;
  long lPeakResidentKib = 0;
  std::string strFailure;
};

// Runs Work in a forked child, which exits with status 0 when Work returns
// true, and waits for it.
ForkedOutcome RunForked(const std::function<bool()> &Work);
