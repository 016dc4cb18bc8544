// The interrupt flag over POSIX sigaction.
#include "platform/signals.h"

#include <csignal>

namespace tarvo::platform {

namespace {

// The handler may only touch lock-free atomics.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> gInterrupted{false};

void OnInterrupt(int /*signal*/) {
  gInterrupted.store(true, std::memory_order_relaxed);
}

}  // namespace

void CatchInterrupt() {
  // A shell without job control starts background commands with the interrupt ignored, so
  // that Ctrl+C reaches only the foreground; such a run keeps ignoring it.
  struct sigaction current {};
  if (sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND puts the default action back for the second interrupt; SA_RESTART keeps
  // system calls of the running script going until the executor reaches its next instruction.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

const std::atomic<bool>& InterruptFlag() {
  return gInterrupted;
}

}  // namespace tarvo::platform
