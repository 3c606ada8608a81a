#include "PeakMemory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

long PeakResidentKib(const std::function<bool()> &Work) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(Work() ? 0 : 1);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}
