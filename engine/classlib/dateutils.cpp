// Calendar arithmetic on TDateTime values, FormatDateTime's format codes and StrToDate.
#include "engine/classlib/dateutils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "builtins/datetimetext.h"
#include "engine/classlib/errors.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

namespace {

// Days from 1 January 1970 (where the civil-date formulas below count from) to 30 December
// 1899 (TDateTime zero), negated.
constexpr int64_t kUnixEpochDays = 25569;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMSecPerDay = 86400000;
// A two-digit year lies within this many years of the current one.
constexpr int kTwoDigitYearWindow = 50;

// Month names are indexed by month minus 1.
constexpr std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kLongMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first, to match DayOfWeek minus 1.
constexpr std::array<const char*, 7> kShortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
// The long date has no locale format of its own here; this is the usual English one.
constexpr std::string_view kLongDateFormat = "dddd, mmmm d, yyyy";
constexpr std::string_view kShortTimeFormat = "hh:nn";

// Days since 1 January 1970 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from 1 March, so January and February belong to the year before and a leap
  // day falls at the very end, where it shifts no other month.
  y -= m <= 2;
  // Division truncates towards zero, so a negative year is first lowered by 399 to get the floor:
  // year -1 gives era -1 and yoe 399, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 31 for
  // April, 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970.
  // That date itself has era 4 and doe 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, working in the same years that begin on 1 March.
TDateParts CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The leap days are taken out before dividing by 365. The last term matters only on the final
  // day of an era, a 29 February: doe 146096 becomes 145999 and gives year 399, where 146000 would
  // give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // Months 0 to 9 are March to December, and 10 and 11 are January and February, which belong to
  // the next calendar year; the return line adds that 1 back.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<uint16_t>(y + (m <= 2)), static_cast<uint16_t>(m), static_cast<uint16_t>(d)};
}

bool IsLeapYear(unsigned year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Needs a month from 1 to 12, as it indexes the table without a check.
unsigned DaysInMonth(unsigned year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The whole days of [dateTime], counted from 1 January 1970. The date of a negative value is
// its whole part towards zero; its time is the fraction's size.
int64_t UnixDays(TDateTime dateTime) {
  // Far past any year a date shows, but within what the calendar arithmetic can count
  // without overflow; a value beyond (1e300, an infinity) or no number at all is taken as
  // that far, or as day 0.
  constexpr double kFarDays = 1e15;
  // Converting NaN or an out-of-range double to an integer is undefined, so NaN is caught here and
  // the clamp below comes before the cast. NaN reads as 30 December 1899.
  if (std::isnan(dateTime)) return -kUnixEpochDays;
  return static_cast<int64_t>(std::trunc(std::clamp(dateTime, -kFarDays, kFarDays))) -
         kUnixEpochDays;
}

std::string TwoDigits(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02u", value % 100);
  return buffer;
}

// At least four digits, so that years before 1000 still read back as years.
std::string FourDigits(unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04u", value);
  return buffer;
}

// ---- FormatDateTime ----

class TDateFormatter {
 public:
  TDateFormatter(std::string_view format, TDateTime value)
      : fFormat(format), fValue(value), fDate(DecodeDate(value)), fTime(DecodeTime(value)) {
    // Settled before any output, because the marker usually follows the hour it affects, as in
    // "h:nn am/pm".
    fTwelveHour = Contains("am/pm") || Contains("a/p") || Contains("ampm");
  }

  std::string Run() {
    // Every branch of Token moves fPos on by at least one character, which is what ends this loop.
    while (fPos < fFormat.size())
      Token();
    return fOut;
  }

 private:
  bool Contains(std::string_view code) const {
    return executor::FastUppercase(fFormat).find(executor::FastUppercase(code)) !=
           std::string::npos;
  }
  bool At(std::string_view code) const {
    // Near the end substr returns a shorter piece, which then compares unequal, so no length check
    // is needed. fPos must not be past the end.
    return executor::FastUppercase(fFormat.substr(fPos, code.size())) ==
           executor::FastUppercase(code);
  }
  // Consumes the run of [c] (either case) at the position; returns its length.
  size_t Run(char c) {
    size_t n = 0;
    // Setting bit 0x20 turns a capital into its small letter, so the code passed in must be lower
    // case.
    while (fPos < fFormat.size() && (fFormat[fPos] | 0x20) == c) {
      ++fPos;
      ++n;
    }
    return n;
  }
  void Number(unsigned value, bool twoDigits) {
    fOut += twoDigits ? TwoDigits(value) : executor::IntToStr(value);
  }
  // A fresh formatter has its own position and hour flags, so a single t shows a 24-hour time even
  // when the outer format contains am/pm. The two nested formats hold no code that nests again.
  void Nested(std::string_view format) { fOut += TDateFormatter(format, fValue).Run(); }

  void Token() {
    const char c = fFormat[fPos];
    const char lower = static_cast<char>(c | 0x20);
    // Quoted text and am/pm markers return before fAfterHour is set, so an m after them can still
    // mean minutes: "h am/pm mm" ends in minutes.
    if (c == '"' || c == '\'') return Quoted(c);
    if (lower == 'a') return AmPm();
    bool hour = false;
    switch (lower) {
      case 'c':
        ++fPos;
        fOut += builtins::DateTimeToText(fValue);
        break;
      case 'd':
        Day(Run('d'));
        break;
      case 'm':
        Month(Run('m'));
        break;
      case 'y':
        fOut += Run('y') <= 2 ? TwoDigits(fDate.Year) : FourDigits(fDate.Year);
        break;
      case 'h': {
        unsigned h = fTime.Hour;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        if (fTwelveHour) h = h % 12 == 0 ? 12 : h % 12;
        Number(h, Run('h') >= 2);
        hour = true;
        break;
      }
      case 'n':
        Number(fTime.Min, Run('n') >= 2);
        break;
      case 's':
        Number(fTime.Sec, Run('s') >= 2);
        break;
      case 'z': {
        char buffer[8];
        // Seven milliseconds give "007" for zzz and "7" for z or zz.
        std::snprintf(buffer, sizeof buffer, Run('z') >= 3 ? "%03u" : "%u", fTime.MSec);
        fOut += buffer;
        break;
      }
      case 't':
        if (Run('t') >= 2) {
          fOut += builtins::TimeToText(fValue);
        } else {
          Nested(kShortTimeFormat);
        }
        break;
      default:
        // Separators and other text leave "the last code was an hour" as it was.
        fOut += c;
        ++fPos;
        return;
    }
    fAfterHour = hour;
  }

  void Quoted(char quote) {
    size_t end = fFormat.find(quote, fPos + 1);
    // A quote that is never closed takes the rest of the format as text; the min below then keeps
    // fPos from passing the end.
    if (end == std::string_view::npos) end = fFormat.size();
    fOut += fFormat.substr(fPos + 1, end - fPos - 1);
    fPos = std::min(end + 1, fFormat.size());
  }

  void AmPm() {
    const bool pm = fTime.Hour >= 12;
    if (At("am/pm")) {
      // The marker is copied from the format and so keeps its case, while ampm gives capitals. At
      // 15:00 "AM/pm" writes "pm".
      const std::string_view text = fFormat.substr(fPos + (pm ? 3 : 0), 2);
      fOut += text;
      fPos += 5;
    } else if (At("a/p")) {
      fOut += fFormat[fPos + (pm ? 2 : 0)];
      fPos += 3;
    } else if (At("ampm")) {
      fOut += pm ? "PM" : "AM";
      fPos += 4;
    } else {
      // An a that starts no marker is plain text.
      fOut += fFormat[fPos++];
    }
  }

  void Day(size_t n) {
    const unsigned weekday = DayOfWeek(fValue) - 1u;
    switch (n) {
      case 1:
      case 2:
        Number(fDate.Day, n == 2);
        break;
      case 3:
        fOut += kShortDays[weekday];
        break;
      case 4:
        fOut += kLongDays[weekday];
        break;
      case 5:
        fOut += builtins::DateToText(fValue);
        break;
      default:
        Nested(kLongDateFormat);
    }
  }

  void Month(size_t n) {
    // At 09:05 in March "hh:mm" gives "09:05", but "hh:mmm" gives "09:Mar", as three or more
    // letters always mean the month.
    if (fAfterHour && n <= 2) return Number(fTime.Min, n == 2);
    if (n <= 2) return Number(fDate.Month, n == 2);
    fOut += n == 3 ? kShortMonths[fDate.Month - 1u] : kLongMonths[fDate.Month - 1u];
  }

  std::string_view fFormat;
  TDateTime fValue;
  TDateParts fDate;
  TTimeParts fTime;
  bool fTwelveHour = false;
  bool fAfterHour = false;  // an m right after an hour means minutes
  size_t fPos = 0;
  std::string fOut;
};

// ---- StrToDate ----

enum class TDatePart : uint8_t { Year, Month, Day };

// The order of day, month and year in the locale's short date format, found by writing a
// date whose parts differ.
std::array<TDatePart, 3> ShortDateOrder() {
  // The parts 33, 11 and 22 are found whether the year is written with two digits or four.
  // "22/11/2033" has them at 8, 3 and 0, hence day, month, year.
  const std::string probe = builtins::DateToText(EncodeDate(2033, 11, 22));
  struct Found {
    size_t Pos;
    TDatePart Part;
  };
  std::array<Found, 3> found = {Found{probe.find("33"), TDatePart::Year},
                                Found{probe.find("11"), TDatePart::Month},
                                Found{probe.find("22"), TDatePart::Day}};
  // A format that does not write all three as numbers, such as one with month names, falls back to
  // month, day, year.
  for (const Found& f : found)
    if (f.Pos == std::string::npos) return {TDatePart::Month, TDatePart::Day, TDatePart::Year};
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.Pos < b.Pos; });
  return {found[0].Part, found[1].Part, found[2].Part};
}

[[noreturn]] void NotADate(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid date");
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// The digit count, leading zeros included, tells "05", a year to be completed, from "0005", the
// year 5.
struct TNumberText {
  unsigned Value;
  size_t Digits;
};

std::vector<TNumberText> DateNumbers(std::string_view text) {
  std::vector<TNumberText> numbers;
  for (size_t i = 0; i < text.size();) {
    // Letters are refused, and any other character that is not a digit separates numbers, a minus
    // sign too.
    if (IsLetter(text[i])) NotADate(text);
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    TNumberText n{0, 0};
    for (; i < text.size() && IsDigit(text[i]); ++i, ++n.Digits) {
      // At most four digits keep each value within 9999, so the later casts to uint16_t lose
      // nothing.
      if (n.Digits >= 4) NotADate(text);
      n.Value = n.Value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    numbers.push_back(n);
  }
  return numbers;
}

unsigned FullYear(TNumberText year) {
  if (year.Digits > 2) return year.Value;
  const int current = DecodeDate(Now()).Year;
  const int base = current - kTwoDigitYearWindow;
  // The century of the window's first year is tried first, then the next one. If this year is
  // 2025, base is 1975: 80 becomes 1980, while 30 gives 1930, which is too early, and becomes
  // 2030.
  int full = static_cast<int>(year.Value) + base / 100 * 100;
  if (full < base) full += 100;
  return static_cast<unsigned>(full);
}

}  // namespace

bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& date) {
  // The month is checked before DaysInMonth uses it as an index. On failure date is left
  // untouched.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  date = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDays);
  return true;
}

TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day) {
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date))
    throw EConvertError("Invalid argument to date encode");
  return date;
}

bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime& time) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
  // The milliseconds since midnight as a share of the day: 18:00 is 64800000 / 86400000, or 0.75.
  time = static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000 + msec) /
         static_cast<double>(kMSecPerDay);
  return true;
}

TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec) {
  TDateTime time = 0;
  if (!TryEncodeTime(hour, min, sec, msec, time))
    throw EConvertError("Invalid argument to time encode");
  return time;
}

TDateParts DecodeDate(TDateTime dateTime) {
  return CivilFromDays(UnixDays(dateTime));
}

TTimeParts DecodeTime(TDateTime dateTime) {
  // The sign is dropped, so -1.25 is 06:00 on 29 December 1899. NaN and infinities have no usable
  // fraction and count as midnight.
  const double fraction = std::isfinite(dateTime) ? std::fabs(dateTime - std::trunc(dateTime)) : 0;
  // A fraction a hair below one day rounds up to it; that is the last millisecond, not 24:00.
  const int64_t ms =
      std::min<int64_t>(std::llround(fraction * static_cast<double>(kMSecPerDay)), kMSecPerDay - 1);
  return {static_cast<uint16_t>(ms / 3600000), static_cast<uint16_t>(ms / 60000 % 60),
          static_cast<uint16_t>(ms / 1000 % 60), static_cast<uint16_t>(ms % 1000)};
}

// The remainder of a negative day count is negative, so 7 is added before a second remainder. Day
// 0 gives -25565 % 7 = -1, then 6, and the result 7, a Saturday.
uint16_t DayOfWeek(TDateTime dateTime) {
  // 1 January 1970 was a Thursday, weekday 4 when Sunday is 0.
  const int64_t weekday = ((UnixDays(dateTime) + 4) % 7 + 7) % 7;
  return static_cast<uint16_t>(weekday + 1);
}

TDateTime Now() {
  return builtins::NowDateTime();
}

TDateTime Date() {
  return std::floor(Now());
}

TDateTime Time() {
  // The clock is read once, so that the day taken off belongs to the same instant.
  const TDateTime now = Now();
  return now - std::floor(now);
}

// No time zone shift is applied. 25569.5 gives 43200.
int64_t DateTimeToUnix(TDateTime dateTime) {
  return std::llround((dateTime - static_cast<double>(kUnixEpochDays)) *
                      static_cast<double>(kSecondsPerDay));
}

TDateTime UnixToDateTime(int64_t seconds) {
  return static_cast<double>(seconds) / static_cast<double>(kSecondsPerDay) +
         static_cast<double>(kUnixEpochDays);
}

std::string FormatDateTime(std::string_view format, TDateTime dateTime) {
  return TDateFormatter(format.empty() ? std::string_view("c") : format, dateTime).Run();
}

TDateTime StrToDate(std::string_view text) {
  const std::vector<TNumberText> numbers = DateNumbers(text);
  // Two or three numbers are required, so a date followed by a time is refused.
  if (numbers.size() < 2 || numbers.size() > 3) NotADate(text);
  // The count of 4 digits makes FullYear keep this year as it is.
  TNumberText year{DecodeDate(Now()).Year, 4}, month{0, 0}, day{0, 0};
  size_t next = 0;
  for (TDatePart part : ShortDateOrder()) {
    // Without a year its place is skipped and uses up no number: in year, month, day order "5/3"
    // is month 5, day 3.
    if (part == TDatePart::Year && numbers.size() == 2) continue;
    const TNumberText n = numbers[next++];
    if (part == TDatePart::Year) year = n;
    if (part == TDatePart::Month) month = n;
    if (part == TDatePart::Day) day = n;
  }
  TDateTime date = 0;
  // TryEncodeDate refuses what passes the first two tests but is no date, such as month 0 or 30
  // February.
  if (month.Value > 12 || day.Value > 31 ||
      !TryEncodeDate(static_cast<uint16_t>(FullYear(year)), static_cast<uint16_t>(month.Value),
                     static_cast<uint16_t>(day.Value), date))
    NotADate(text);
  return date;
}

}  // namespace tarvo::classlib
