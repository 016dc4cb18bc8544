// The system clocks through the C library and POSIX clock_gettime.
#include "platform/clock.h"

#include <ctime>

namespace tarvo::platform {

TLocalTime LocalTimeNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  return {static_cast<int64_t>(ts.tv_sec), static_cast<int32_t>(local.tm_gmtoff),
          static_cast<int32_t>(ts.tv_nsec / 1000000)};
}

uint32_t TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

}  // namespace tarvo::platform
