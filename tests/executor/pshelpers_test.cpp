#include "engine/executor/pshelpers.h"

#include <gtest/gtest.h>

namespace tarvo::executor {
namespace {

TEST(PSHelpers, CaseConversionTouchesOnlyAsciiLetters) {
  EXPECT_EQ(FastUppercase("abz_AZ09\x80\xe9"), "ABZ_AZ09\x80\xe9");
  EXPECT_EQ(FastLowercase("ABZ_az09\xC9"), "abz_az09\xC9");
}

TEST(PSHelpers, HashRotatesAndAdds) {
  EXPECT_EQ(MakeHash(""), 0u);
  EXPECT_EQ(MakeHash("A"), 65u);
  EXPECT_EQ(MakeHash("AB"), (65u << 7) + 66u);
  // Bits rotated out on the left come back on the right.
  uint32_t h = 0;
  for (int i = 0; i < 10; ++i)
    h = ((h << 7) | (h >> 25)) + 'Z';
  EXPECT_EQ(MakeHash("ZZZZZZZZZZ"), h);
}

TEST(PSHelpers, WordSplitting) {
  struct Case {
    std::string in, first, restFirst, last, restLast;
  } cases[] = {
      {"one two three", "one", "two three", "three", "one two"},
      {"single", "single", "", "single", ""},
      {"", "", "", "", ""},
      {" lead", "", "lead", "lead", ""},
  };
  for (const auto& c : cases) {
    std::string a = c.in, b = c.in;
    EXPECT_EQ(GRFW(a), c.first) << c.in;
    EXPECT_EQ(a, c.restFirst) << c.in;
    EXPECT_EQ(GRLW(b), c.last) << c.in;
    EXPECT_EQ(b, c.restLast) << c.in;
  }
}

TEST(PSHelpers, NumberConversions) {
  EXPECT_EQ(StrToInt("42"), 42);
  EXPECT_EQ(StrToInt("-7"), -7);
  EXPECT_EQ(StrToInt("4x"), -1);
  EXPECT_EQ(StrToInt(""), -1);
  EXPECT_EQ(StrToInt("-"), -1);
  EXPECT_EQ(StrToIntDef("zz", 9), 9);
  EXPECT_EQ(IntToStr(-123), "-123");
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("1.5e3")), 1500.0);
  EXPECT_THROW(StrToFloat("1.5x"), EInvalidFloat);
  EXPECT_THROW(StrToFloat(""), EInvalidFloat);
  EXPECT_EQ(FloatToStr(2.5L), "2.5");
}

}  // namespace
}  // namespace tarvo::executor
