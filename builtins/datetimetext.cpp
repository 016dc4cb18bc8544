// Formatting of TDateTime values through the C library's locale-aware time formats.
#include "builtins/datetimetext.h"

#include <cmath>
#include <cstdint>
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

// The proleptic Gregorian date of day [days] counted from 1 January 1970, for any year (the
// C libraries' own conversions refuse years before 1970 on some systems).
void CivilFromDays(int64_t days, std::tm& tm) {
  const int64_t shifted = days + 719468;  // from 1 March of year 0
  const int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const int64_t dayOfEra = shifted - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = static_cast<int>(month - 1);
  tm.tm_mday = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  // 1 January 1970 was a Thursday.
  tm.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  tm.tm_yday = kDaysBeforeMonth[tm.tm_mon] + tm.tm_mday - 1 + (leap && tm.tm_mon > 1 ? 1 : 0);
}

// Split into a broken-down time without consulting a time zone: the value is local already.
std::tm BrokenDown(double dateTime, bool& midnight) {
  const double whole = std::floor(dateTime);
  long long seconds = std::llround((dateTime - whole) * kSecondsPerDay);
  midnight = seconds == 0;
  auto days = static_cast<int64_t>(whole - kUnixEpochDays);
  // A time that rounds up to the next midnight belongs to the next day.
  if (seconds >= static_cast<long long>(kSecondsPerDay)) {
    seconds -= static_cast<long long>(kSecondsPerDay);
    ++days;
  }
  std::tm tm{};
  CivilFromDays(days, tm);
  tm.tm_hour = static_cast<int>(seconds / 3600);
  tm.tm_min = static_cast<int>(seconds / 60 % 60);
  tm.tm_sec = static_cast<int>(seconds % 60);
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

std::string DateToText(double dateTime) {
  bool midnight = false;
  return Format(kDateFormat, BrokenDown(dateTime, midnight));
}

std::string TimeToText(double dateTime) {
  bool midnight = false;
  return Format(kTimeFormat, BrokenDown(dateTime, midnight));
}

double NowDateTime() {
  platform::TLocalTime now = platform::LocalTimeNow();
  return kUnixEpochDays +
         static_cast<double>(now.SecondsSinceEpoch + now.UtcOffsetSeconds) / kSecondsPerDay +
         now.Milliseconds / (kSecondsPerDay * 1000.0);
}

}  // namespace tarvo::builtins
