// The system clock through the C library and POSIX clock_gettime.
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

}  // namespace tarvo::platform
