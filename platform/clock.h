// The system clock: local wall-clock time.
#pragma once
#include <cstdint>

namespace tarvo::platform {

struct TLocalTime {
  int64_t SecondsSinceEpoch;  // UTC
  int32_t UtcOffsetSeconds;   // of the local time zone at that moment
  int32_t Milliseconds;
};

TLocalTime LocalTimeNow();

}  // namespace tarvo::platform
