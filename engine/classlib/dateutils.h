// Date and time values of scripts (TDateTime: days since 30 December 1899, the time of day
// as the fraction): building, splitting, Unix time, and text in and out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo::classlib {

using TDateTime = double;

struct TDateParts {
  uint16_t Year, Month, Day;
};
struct TTimeParts {
  uint16_t Hour, Min, Sec, MSec;
};

// False for a date outside 1 January 1 .. 31 December 9999 or a day the month lacks.
bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& date);
// Raises EConvertError for an invalid date.
TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day);
// False unless hour < 24, min < 60, sec < 60 and msec < 1000.
bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime& time);
// Raises EConvertError for an invalid time.
TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec);

TDateParts DecodeDate(TDateTime dateTime);
// The time of day rounded to the millisecond.
TTimeParts DecodeTime(TDateTime dateTime);
// 1 for Sunday to 7 for Saturday.
uint16_t DayOfWeek(TDateTime dateTime);

// The current local date and time, today at midnight, and the time of day.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Whole seconds since 1 January 1970 (rounded to the nearest second) and back.
int64_t DateTimeToUnix(TDateTime dateTime);
TDateTime UnixToDateTime(int64_t seconds);

// [dateTime] written after [format]: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes
// right after an hour), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm a/p ampm, '/' ':'
// and text in single or double quotes; anything else stands for itself. An empty format is c.
std::string FormatDateTime(std::string_view format, TDateTime dateTime);

// A date read in the order of the locale's short date format: two or three numbers apart by
// any separator; a missing year is this year and a two-digit year lies within 50 years of
// it. Raises EConvertError for an unreadable text or an invalid date.
TDateTime StrToDate(std::string_view text);

}  // namespace tarvo::classlib
