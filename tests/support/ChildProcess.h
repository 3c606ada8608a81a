// Runs a piece of work in a forked child, so that a crash, a runaway
// allocation or a hang ends the child and not the test program.
#pragma once

#include <functional>
#include <string>

// Bounds for the child; 0 leaves a bound off.
struct ChildLimits {
  int iSeconds = 0;  // an alarm ends the child after this long
  long lAddressSpaceMb = 0;  // more address space than this fails to allocate (not under a sanitizer)
};

// What the child reported: whether it ended on its own with status 0, its
// wait status, the work's report ("out of memory" when it ran out), and how
// far its resident memory grew beyond what it started with.
struct ChildOutcome {
  bool bExited = false;
  int iStatus = 0;
  std::string strReport;
  long lGrowthKb = 0;
  long GrowthMb() const { return lGrowthKb / 1024; }
};

ChildOutcome RunInChild(const std::function<std::string()> &work, ChildLimits limits = {});
