/*
 * Blocks SIGINT, SIGTERM and SIGHUP for the calling thread on construction, saving the prior mask,
 * and restores exactly that mask on destruction.
 */
#include "HeldSignals.h"

#include <pthread.h>

#include <initializer_list>

namespace ornxml::tool {

HeldSignals::HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, &m_Previous);
}

HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, &m_Previous, nullptr); }

}  // namespace ornxml::tool
