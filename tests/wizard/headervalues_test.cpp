// Tests of the generation stamp and the author name in a generated script's header.
#include "wizard/headervalues.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tarvo::wizard {
namespace {

// Checks the header's stamp and author name on fixed inputs. tm_year counts from 1900 and tm_mon
// from 0, so month 11 is December.
std::tm At(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 16;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(GenerationStamp, LeavesOutTheTimeOnlyAtMidnight) {
  std::setlocale(LC_TIME, "C");
  EXPECT_EQ(GenerationStamp(At(7, 36, 23)), "12/16/26 07:36:23");
  // One second past midnight still shows the time, so the hour alone does not decide.
  EXPECT_EQ(GenerationStamp(At(0, 0, 1)), "12/16/26 00:00:01");
  EXPECT_EQ(GenerationStamp(At(0, 0, 0)), "12/16/26");
}

TEST(ScriptUserName, NamesPastTwentyCharactersComeOutEmpty) {
  EXPECT_EQ(ScriptUserName("builder"), "builder");
  // Twenty characters are kept whole; one more is not cut to twenty.
  EXPECT_EQ(ScriptUserName(std::string(20, 'u')), std::string(20, 'u'));
  EXPECT_EQ(ScriptUserName(std::string(21, 'u')), "");
}

}  // namespace
}  // namespace tarvo::wizard
