// The system clocks: local wall-clock time and the millisecond tick count.
#pragma once
#include <cstdint>

namespace tarvo::platform {

struct TLocalTime {
  int64_t SecondsSinceEpoch;  // UTC
  int32_t UtcOffsetSeconds;   // of the local time zone at that moment
  int32_t Milliseconds;
};

TLocalTime LocalTimeNow();

// Milliseconds since the system started, cut to 32 bits.
uint32_t TickCount();

}  // namespace tarvo::platform
