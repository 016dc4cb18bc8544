// The interrupt flag over POSIX sigaction.
#include "platform/signals.h"

#include <csignal>

namespace tarvo::platform {

namespace {

// The handler may only touch lock-free atomics.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> gInterrupted{false};
std::atomic<int> gSignal{0};

constexpr int kCaught[] = {SIGINT, SIGTERM};

void OnInterrupt(int signal) {
  gSignal.store(signal, std::memory_order_relaxed);
  gInterrupted.store(true, std::memory_order_relaxed);
  // The next interrupt of either kind takes the default action (sigaction may be called from a
  // handler); a signal that was ignored from the start was never caught and stays ignored.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (int caught : kCaught) {
    struct sigaction current {};
    if (sigaction(caught, nullptr, &current) == 0 && current.sa_handler == OnInterrupt)
      sigaction(caught, &fallback, nullptr);
  }
}

}  // namespace

void CatchInterrupt() {
  for (int caught : kCaught) {
    // A shell without job control starts background commands with the interrupt ignored, so
    // that Ctrl+C reaches only the foreground; such a run keeps ignoring it.
    struct sigaction current {};
    if (sigaction(caught, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (int other : kCaught)
      sigaddset(&action.sa_mask, other);
    // SA_RESTART keeps system calls of the running script going until the executor reaches
    // its next instruction; waits that must notice the interrupt poll the flag.
    action.sa_flags = SA_RESTART;
    sigaction(caught, &action, nullptr);
  }
}

const std::atomic<bool>& InterruptFlag() {
  return gInterrupted;
}

int InterruptSignal() {
  return gSignal.load(std::memory_order_relaxed);
}

}  // namespace tarvo::platform
