// Formatting of TDateTime values through the C library's locale-aware time formats.
#include "builtins/datetimetext.h"

#include <cmath>
#include <ctime>

#include "platform/clock.h"

namespace tarvo::builtins {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Days from 30 December 1899 (TDateTime zero) to 1 January 1970 (Unix time zero).
constexpr double kUnixEpochDays = 25569.0;
// Formats of the locale: its short date and its long time.
constexpr const char* kDateFormat = "%x";
constexpr const char* kTimeFormat = "%X";

// Split into a broken-down time without consulting a time zone: the value is local already.
std::tm BrokenDown(double dateTime, bool& midnight) {
  const double whole = std::floor(dateTime);
  const long long seconds = std::llround((dateTime - whole) * kSecondsPerDay);
  midnight = seconds == 0;
  const auto unix = static_cast<std::time_t>((whole - kUnixEpochDays) * kSecondsPerDay) +
                    static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&unix, &tm);
  return tm;
}

std::string Format(const char* format, const std::tm& tm) {
  char buffer[128];
  size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, n);
}

}  // namespace

std::string DateTimeToText(double dateTime) {
  bool midnight = false;
  std::tm tm = BrokenDown(dateTime, midnight);
  std::string text = Format(kDateFormat, tm);
  if (!midnight) text += ' ' + Format(kTimeFormat, tm);
  return text;
}

double NowDateTime() {
  platform::TLocalTime now = platform::LocalTimeNow();
  return kUnixEpochDays +
         static_cast<double>(now.SecondsSinceEpoch + now.UtcOffsetSeconds) / kSecondsPerDay +
         now.Milliseconds / (kSecondsPerDay * 1000.0);
}

}  // namespace tarvo::builtins
