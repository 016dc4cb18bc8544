// Date values: encoding limits, the calendar both ways, weekdays, the time of day near its
// ends, FormatDateTime's codes and StrToDate in the C locale's order (month/day/year).
#include "engine/classlib/dateutils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "engine/classlib/errors.h"

namespace tarvo::classlib {
namespace {

// Runs the date functions over tables of known values: dates are encoded, decoded, formatted and
// parsed, then compared. A date is a double that counts days, with the time of day as its
// fraction. Bad input shows up in two ways, as a false return from the Try functions and as an
// EConvertError from the others. The fixture sets the process-wide time locale before each test,
// since names and the order of date parts follow it.
class DateUtils : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_TIME, "C"); }
};

TEST_F(DateUtils, CalendarDatesMapToDayNumbersAndBack) {
  struct Case {
    uint16_t Year, Month, Day;
    double Value;
    uint16_t Weekday;
  };
  // Day 0 is 1899-12-30, and weekdays run from 1 for Sunday to 7 for Saturday. The leap days of
  // 1600 and 2000 exist because both years divide by 400.
  const Case cases[] = {
      {1899, 12, 30, 0, 7},    {1900, 3, 1, 61, 5},       {2000, 1, 1, 36526, 7},
      {2000, 2, 29, 36585, 3}, {1, 1, 1, -693593, 2},     {9999, 12, 31, 2958465, 6},
      {1970, 1, 1, 25569, 5},  {1600, 2, 29, -109512, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day), c.Value) << c.Year << "-" << c.Month;
    // The time of a day before 1899 is written as a negative fraction.
    const TDateParts parts = DecodeDate(c.Value < 0 ? c.Value - 0.75 : c.Value + 0.75);
    // Dropping the fraction must go toward zero: 1600-02-29 is read back from -109512.75, and
    // rounding down would give -109513, the day before.
    EXPECT_EQ(parts.Year, c.Year);
    EXPECT_EQ(parts.Month, c.Month);
    EXPECT_EQ(parts.Day, c.Day);
    EXPECT_EQ(DayOfWeek(c.Value), c.Weekday) << c.Year << "-" << c.Month << "-" << c.Day;
  }
}

TEST_F(DateUtils, InvalidDatesAndTimesAreRefused) {
  struct Case {
    uint16_t Year, Month, Day;
  };
  // 1900 divides by 100 but not by 400, so it has no 29 February. Years are accepted from 1 to
  // 9999.
  const Case dates[] = {{2023, 2, 29}, {1900, 2, 29}, {2023, 4, 31}, {2023, 13, 1},
                        {2023, 0, 1},  {2023, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const Case& c : dates) {
    // The -1 is a marker: a refused date must leave the caller's variable as it was.
    TDateTime out = -1;
    EXPECT_FALSE(TryEncodeDate(c.Year, c.Month, c.Day, out)) << c.Year << "-" << c.Month;
    EXPECT_EQ(out, -1);
    EXPECT_THROW(EncodeDate(c.Year, c.Month, c.Day), EConvertError);
  }
  TDateTime t = 0;
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, t));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, t));
  EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, t));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, t));
  EXPECT_THROW(EncodeTime(25, 0, 0, 0), EConvertError);
  EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), 0.75);
}

TEST_F(DateUtils, TimeOfDayRoundsToTheMillisecondWithinTheDay) {
  struct Case {
    double Value;
    TTimeParts Parts;
  };
  // The second value is about 86399999.999 milliseconds, which rounds to the 86400000 of a full
  // day and has to be held at the last millisecond.
  const Case cases[] = {
      {EncodeTime(13, 5, 9, 250), {13, 5, 9, 250}},
      {0.99999999999, {23, 59, 59, 999}},  // rounds to 24:00, which is not a time of day
      {-1.25, {6, 0, 0, 0}},               // before 1899 the fraction still counts forward
      {45000.0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const TTimeParts t = DecodeTime(c.Value);
    EXPECT_EQ(t.Hour, c.Parts.Hour) << c.Value;
    EXPECT_EQ(t.Min, c.Parts.Min) << c.Value;
    EXPECT_EQ(t.Sec, c.Parts.Sec) << c.Value;
    EXPECT_EQ(t.MSec, c.Parts.MSec) << c.Value;
  }
  const TDateParts d = DecodeDate(-1.25);
  EXPECT_EQ(d.Day, 29);
  EXPECT_EQ(d.Month, 12);
}

// Values no calendar reaches (a script may pass any Double) decode to some date without
// overflowing the arithmetic on the way (the sanitizer build checks), and to midnight.
TEST_F(DateUtils, ValuesBeyondAnyCalendarDecodeWithoutOverflow) {
  for (double far : {1e300, -1e300, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    DecodeDate(far);
    const TTimeParts t = DecodeTime(far);
    EXPECT_EQ(t.Hour + t.Min + t.Sec + t.MSec, 0) << far;
    EXPECT_FALSE(FormatDateTime("yyyy hh:nn", far).empty()) << far;
  }
  // Both values are far out of range and must end at the same year, whatever their size.
  EXPECT_EQ(FormatDateTime("yyyy", 1e300), FormatDateTime("yyyy", 1e301));
}

TEST_F(DateUtils, UnixTimeBothWays) {
  EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 1)), 0);
  EXPECT_EQ(DateTimeToUnix(EncodeDate(2001, 9, 9) + EncodeTime(1, 46, 40, 0)), 1000000000);
  EXPECT_EQ(DateTimeToUnix(EncodeDate(1969, 12, 31)), -86400);
  // The time here is 80000 / 86400 of a day, which a double cannot hold exactly, so the way back
  // has to round to the nearest second; cutting off could lose one.
  EXPECT_EQ(DateTimeToUnix(UnixToDateTime(1700000000)), 1700000000);
}

TEST_F(DateUtils, FormatCodes) {
  // Single-digit parts and 45 milliseconds make the padded codes differ from the short ones: zzz
  // gives 045, z gives 45.
  const TDateTime d = EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 45);
  struct Case {
    const char* Format;
    const char* Text;
  };
  const Case cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 07:08:09.045"},
      {"d/m/yy h:n:s.z", "5/3/24 7:8:9.45"},
      {"ddd dddd mmm mmmm", "Tue Tuesday Mar March"},
      {"hh:mm", "07:08"},          // m after an hour, past a separator, is minutes
      {"hh' mm 'mm", "07 mm 08"},  // quoted text, like a separator, keeps the link
      {"h:mm AM/PM", "7:08 AM"},
      {"h:mm a/p", "7:08 a"},
      {"ddddd", "03/05/24"},
      {"dddddd", "Tuesday, March 5, 2024"},
      {"t", "07:08"},
      {"tt", "07:08:09"},
      {"c", "03/05/24 07:08:09"},
      {"", "03/05/24 07:08:09"},
      {"\"yyyy\" x", "yyyy x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(c.Format, d), c.Text) << c.Format;
  // Half past midnight is 12 on the twelve-hour clock, and so is noon.
  EXPECT_EQ(FormatDateTime("hh ampm", EncodeTime(0, 30, 0, 0)), "12 AM");
  EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(12, 0, 0, 0)), "12 pm");
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "03/05/24");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd yy", EncodeDate(1, 2, 3)), "0001-02-03 01");
  EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(999, 12, 31)), "0999");
}

TEST_F(DateUtils, StrToDateReadsTheShortDateOrder) {
  struct Case {
    const char* Text;
    double Value;
  };
  // Two-digit years can fall in different centuries: 23 is read as 2023 and 99 as 1999.
  const Case cases[] = {
      {"3/15/2023", EncodeDate(2023, 3, 15)},
      {" 03-15-23 ", EncodeDate(2023, 3, 15)},
      {"12/31/99", EncodeDate(1999, 12, 31)},
      {"2/29/2000", EncodeDate(2000, 2, 29)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StrToDate(c.Text), c.Value) << c.Text;
  EXPECT_EQ(DecodeDate(StrToDate("7/4")).Year, DecodeDate(Now()).Year);
  // 13/1/2023 fails because the month comes first, and a lone 5 because a date needs at least a
  // month and a day.
  for (const char* bad : {"", "yesterday", "13/1/2023", "2/30/2023", "1/2/3/4", "12345/1/1", "5"})
    EXPECT_THROW(StrToDate(bad), EConvertError) << bad;
}

}  // namespace
}  // namespace tarvo::classlib
