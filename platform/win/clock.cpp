// The system clocks through the system time, the time zone rules and the tick count.
#include "platform/clock.h"

#include "platform/win/wide.h"

namespace tarvo::platform {
namespace {

// 100-nanosecond steps between 1601-01-01, where file times count from, and 1970-01-01.
constexpr int64_t kUnixEpochTicks = 116444736000000000;
constexpr int64_t kTicksPerSecond = 10000000;

int64_t Ticks(const FILETIME& time) {
  return static_cast<int64_t>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

}  // namespace

TLocalTime LocalTimeNow() {
  FILETIME utc{};
  GetSystemTimePreciseAsFileTime(&utc);
  SYSTEMTIME utcParts{}, localParts{};
  FILETIME local = utc;
  if (FileTimeToSystemTime(&utc, &utcParts) &&
      SystemTimeToTzSpecificLocalTime(nullptr, &utcParts, &localParts))
    SystemTimeToFileTime(&localParts, &local);
  const int64_t ticks = Ticks(utc) - kUnixEpochTicks;
  // The local time came to whole milliseconds; the offset is in whole seconds.
  const int64_t offset = (Ticks(local) - (Ticks(utc) / 10000 * 10000)) / kTicksPerSecond;
  return {ticks / kTicksPerSecond, static_cast<int32_t>(offset),
          static_cast<int32_t>(ticks % kTicksPerSecond / 10000)};
}

uint32_t TickCount() {
  return static_cast<uint32_t>(GetTickCount64());
}

}  // namespace tarvo::platform
