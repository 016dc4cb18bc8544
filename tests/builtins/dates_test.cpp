// Date texts in an explicitly chosen locale.
#include <gtest/gtest.h>

#include <clocale>

#include "builtins/datetimetext.h"

namespace tarvo::builtins {
namespace {

// Compares date, time and combined texts with fixed strings. The fixture selects the "C" locale
// before each test, because the expected month/day/year form depends on it.
class DateText : public testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_TIME, "C"); }
};

TEST_F(DateText, DateTimeAndTheirParts) {
  struct Case {
    // Whole days count from 30 December 1899, so 2 is 1 January 1900; the fraction .75 is 18:00.
    double value;
    const char *date, *time, *both;
  } cases[] = {
      {45000.75, "03/15/23", "18:00:00", "03/15/23 18:00:00"},
      {45000.0, "03/15/23", "00:00:00", "03/15/23"},  // midnight: the date alone
      {2.5, "01/01/00", "12:00:00", "01/01/00 12:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateToText(c.value), c.date) << c.value;
    EXPECT_EQ(TimeToText(c.value), c.time) << c.value;
    EXPECT_EQ(DateTimeToText(c.value), c.both) << c.value;
  }
}

}  // namespace
}  // namespace tarvo::builtins
