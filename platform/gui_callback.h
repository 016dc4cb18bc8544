// Calls from the GUI module back into tvRun. tvRun's C++ runtime is its own and the module's
// is the system's, so no exception may cross between them: what a callback throws is caught
// on this side and kept, the callback reports failure to the module, and the exception is
// thrown again once the module's call has returned.
#pragma once

#include <exception>
#include <utility>

namespace tarvo::platform {

class TCallbackGuard {
 public:
  // Runs [work]: 1 when it returned, 0 when it threw (the first exception is kept).
  template <class F>
  int Run(F&& work) noexcept {
    try {
      std::forward<F>(work)();
      return 1;
    } catch (...) {
      if (!fKept) fKept = std::current_exception();
      return 0;
    }
  }

  bool HasKept() const { return fKept != nullptr; }
  // Throws the kept exception, if there is one, and forgets it.
  void RethrowKept() {
    if (fKept) std::rethrow_exception(std::exchange(fKept, nullptr));
  }

 private:
  std::exception_ptr fKept;
};

}  // namespace tarvo::platform
