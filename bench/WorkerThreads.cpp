/*
 * Runs a fixed set of threads in rounds. Run bumps the round counter, sets the busy count to the
 * thread count and waits. Each thread waits for a round it has not served, runs its work outside
 * the lock, and the last to finish wakes Run. The destructor sets the stop flag, wakes every
 * thread and joins them.
 */
#include "WorkerThreads.h"

#include <utility>

WorkerThreads::WorkerThreads(size_t cThreads, std::function<void(size_t)> work)
    : m_Work(std::move(work)) {
  for (size_t i = 0; i < cThreads; ++i) m_Threads.emplace_back(&WorkerThreads::Serve, this, i);
}

WorkerThreads::~WorkerThreads() {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStopping = true;
  }
  m_Changed.notify_all();
  for (std::thread &thread : m_Threads) thread.join();
}

void WorkerThreads::Run() {
  std::unique_lock<std::mutex> lock(m_Mutex);
  ++m_cRounds;
  m_cBusy = m_Threads.size();
  m_Changed.notify_all();
  m_Changed.wait(lock, [this] { return m_cBusy == 0; });
}

void WorkerThreads::Serve(size_t iThread) {
  size_t cServed = 0;
  std::unique_lock<std::mutex> lock(m_Mutex);
  for (;;) {
    m_Changed.wait(lock, [this, cServed] { return m_bStopping || m_cRounds != cServed; });
    if (m_bStopping) return;
    // Recording the round taken keeps a thread from running its work twice before Run starts the
    // next round.
    cServed = m_cRounds;
    lock.unlock();
    m_Work(iThread);
    lock.lock();
    if (--m_cBusy == 0) m_Changed.notify_all();
  }
}
