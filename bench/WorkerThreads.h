// Worker threads that live across a case's iterations, so that each counted
// iteration runs on threads whose allocator arenas the first iteration warmed:
// the instructions per document then do not depend on which arena a new
// thread happens to inherit from the cases run before.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerThreads {
 public:
  // Starts cThreads threads; each runs work(i), its own index, once per Run().
  WorkerThreads(size_t cThreads, std::function<void(size_t)> work);
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads &) = delete;
  WorkerThreads &operator=(const WorkerThreads &) = delete;

  // Has every thread run its work once, at the same time; returns when all are done.
  void Run();

 private:
  void Serve(size_t iThread);

  std::function<void(size_t)> m_Work;
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  size_t m_cRounds = 0;
  size_t m_cBusy = 0;
  bool m_bStopping = false;
  std::vector<std::thread> m_Threads;
};
