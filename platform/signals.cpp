// The interrupt flag over POSIX sigaction.
#include "platform/signals.h"

#include <csignal>
#include <cstdint>
#include <ctime>

namespace tarvo::platform {

namespace {

// The handler may only touch lock-free atomics.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> gInterrupted{false};
std::atomic<int> gSignal{0};

constexpr int kCaught[] = {SIGINT, SIGTERM};

// `timeout` and job runners send the signal to the process and then to its whole group, so
// one stop request can arrive twice in a row; a second signal this soon is the same request.
constexpr int64_t kRepeatWindowNs = 500'000'000;
static_assert(std::atomic<int64_t>::is_always_lock_free);
std::atomic<int64_t> gFirstAt{0};

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // safe in a signal handler
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void OnInterrupt(int signal) {
  const int64_t now = MonotonicNs();
  if (!gInterrupted.load(std::memory_order_relaxed)) {
    gFirstAt.store(now, std::memory_order_relaxed);
    gSignal.store(signal, std::memory_order_relaxed);
    gInterrupted.store(true, std::memory_order_relaxed);
    return;
  }
  if (now - gFirstAt.load(std::memory_order_relaxed) < kRepeatWindowNs) return;
  // A later interrupt of either kind takes the default action (sigaction and raise may be
  // called from a handler): the signal, blocked while the handler runs, ends the process as
  // the handler returns. A signal that was ignored from the start was never caught.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (int caught : kCaught) {
    struct sigaction current {};
    if (sigaction(caught, nullptr, &current) == 0 && current.sa_handler == OnInterrupt)
      sigaction(caught, &fallback, nullptr);
  }
  raise(signal);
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
