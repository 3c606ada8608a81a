/*
 * Runs a callable in a forked child and turns how the child ended into a ForkedOutcome: wait4
 * returns the child's status and its resource usage together, and the status is checked for a
 * signal first, then for a nonzero exit.
 */
#include "ForkedChild.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

ForkedOutcome RunForked(const std::function<bool()> &Work) {
  ForkedOutcome outcome;
  // What the child inherits unwritten would be written twice.
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    outcome.strFailure = std::string("fork failed: ") + strerror(errno);
    return outcome;
  }
  // _exit ends the child without running atexit handlers or flushing the stdio buffers it
  // inherited.
  if (pid == 0) _exit(Work() ? 0 : 1);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) {
    outcome.strFailure = std::string("wait failed: ") + strerror(errno);
    return outcome;
  }
  outcome.lPeakResidentKib = usage.ru_maxrss;
  if (WIFSIGNALED(status))
    outcome.strFailure = "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                         strsignal(WTERMSIG(status)) + ")";
  else if (WEXITSTATUS(status) != 0)
    outcome.strFailure = "exit status " + std::to_string(WEXITSTATUS(status));
  outcome.bSucceeded = outcome.strFailure.empty();
  return outcome;
}
