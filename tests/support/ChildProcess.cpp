/*
 * Forks a child that applies its time and address-space bounds, runs the work and writes "<growth
 * kB> <report>" into a pipe before calling _exit. The parent reads the pipe to its end, waits for
 * the child and splits the text at its first blank into growth and report. A child ended by a
 * signal or by the alarm before its write sends nothing, which leaves growth 0, an empty report
 * and bExited false.
 */
#include "ChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "Sanitizer.h"

namespace {

// The first numbers of /proc/self/statm: total and resident pages.
long StatmPages(int iField) {
  long pages[2] = {0, 0};
  FILE *pFile = fopen("/proc/self/statm", "r");
  if (pFile == nullptr) return 0;
  // A short or unreadable line gives 0 for both fields, never one value read and the other left
  // over.
  if (fscanf(pFile, "%ld %ld", &pages[0], &pages[1]) != 2) pages[0] = pages[1] = 0;
  fclose(pFile);
  return pages[iField];
}

// Pages times page size in kB: with 4096-byte pages, 300 resident pages give 300 * 4 = 1200 kB.
long ResidentKb() { return StatmPages(1) * (sysconf(_SC_PAGESIZE) / 1024); }

long VirtualBytes() { return StatmPages(0) * sysconf(_SC_PAGESIZE); }

void ApplyLimits(const ChildLimits &limits) {
  if (limits.iSeconds > 0) alarm(static_cast<unsigned>(limits.iSeconds));
  if (limits.lAddressSpaceMb > 0 && !MemoryFiguresMeaningless()) {
    // The cap is the address space already in use plus the allowance shifted from MB into bytes,
    // so 64 MB means 64 MB more than the child holds at this point.
    const rlim_t cap =
        static_cast<rlim_t>(VirtualBytes()) + (static_cast<rlim_t>(limits.lAddressSpaceMb) << 20);
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
  }
}

// The child's side: runs the work, writes "<growth kB> <report>" and ends
// without returning into the test program.
[[noreturn]] void RunAndReport(const std::function<std::string()> &work, const ChildLimits &limits,
                               int iChannel) {
  ApplyLimits(limits);
  // ru_maxrss is the peak resident size in kB on Linux, so subtracting this start value gives how
  // far the peak rose while the work ran.
  const long lStartKb = ResidentKb();
  std::string report;
  int iExit = 0;
  try {
    report = work();
  } catch (const std::bad_alloc &) {
    report = "out of memory";
    iExit = 2;
  } catch (...) {
    report = "exception";
    iExit = 2;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  report = std::to_string(usage.ru_maxrss - lStartKb) + " " + report;
  // A short write exits with 3, which the parent sees as bExited false.
  if (write(iChannel, report.data(), report.size()) != static_cast<ssize_t>(report.size())) iExit = 3;
  // _exit skips the atexit handlers and static destructors that the child inherited from the test
  // program.
  _exit(iExit);
}

}  // namespace

ChildOutcome RunInChild(const std::function<std::string()> &work, ChildLimits limits) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    RunAndReport(work, limits, channel[1]);
  }
  close(channel[1]);
  std::string received;
  char buffer[4096];
  // End of file comes only when every write end is closed, which is why the parent closed its copy
  // above; the child's copy closes at its exit.
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
  close(channel[0]);
  ChildOutcome outcome;
  waitpid(pid, &outcome.iStatus, 0);
  outcome.bExited = WIFEXITED(outcome.iStatus) && WEXITSTATUS(outcome.iStatus) == 0;
  const size_t blank = received.find(' ');
  if (blank != std::string::npos) {
    outcome.lGrowthKb = std::stol(received.substr(0, blank));
    outcome.strReport = received.substr(blank + 1);
  }
  return outcome;
}
