// Keeping interrupting signals away from a save.
#pragma once

#include <signal.h>

namespace ornxml::tool {

// Holds back SIGINT, SIGTERM and SIGHUP while it lives, so that a save under
// way always ends by itself and removes its temporary file; a signal that
// came meanwhile takes effect when the holder ends.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals &) = delete;
  HeldSignals &operator=(const HeldSignals &) = delete;

 private:
  sigset_t m_Previous;
};

}  // namespace ornxml::tool
