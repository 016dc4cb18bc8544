/*
 * Checks the helpers for case folding, hashing, word splitting and number texts on literal inputs,
 * with no executor involved. Two groups depend on each other: hashing or comparing with folding on
 * the fly must agree with uppercasing the text first.
 */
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
  // Each step rotates the hash left by 7 bits and adds the byte: 65 shifted is 8320, plus 66 gives
  // 8386.
  EXPECT_EQ(MakeHash("AB"), (65u << 7) + 66u);
  // Bits rotated out on the left come back on the right.
  uint32_t h = 0;
  // At 7 bits a letter, five letters already pass 32 bits, so ten letters fail under a plain shift
  // that drops the high bits.
  for (int i = 0; i < 10; ++i)
    h = ((h << 7) | (h >> 25)) + 'Z';
  EXPECT_EQ(MakeHash("ZZZZZZZZZZ"), h);
}

TEST(PSHelpers, UppercaseHashAndCompareMatchTheUppercasedText) {
  for (std::string_view s : {"", "tStringList", "TSTRINGLIST", "a_z09\x80\xe9", "zzzzzzzzzzzz"}) {
    const std::string upper = FastUppercase(s);
    EXPECT_EQ(MakeUpperHash(s), MakeHash(upper)) << s;
    EXPECT_TRUE(IsUppercaseOf(upper, s)) << s;
  }
  EXPECT_FALSE(IsUppercaseOf("tstrings", "tStrings"));  // the first text is never folded
  EXPECT_FALSE(IsUppercaseOf("TSTRING", "TStrings"));
  EXPECT_FALSE(IsUppercaseOf("TSTRINGX", "TStrings"));
  EXPECT_FALSE(IsUppercaseOf("\xc9", "\xe9"));  // only ASCII letters fold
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
    // Both helpers cut the word off the text they are given, so each needs its own copy.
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
  // A text that is no number gives -1, which a caller cannot tell from the number -1; StrToIntDef
  // takes the fallback from the caller.
  EXPECT_EQ(StrToInt("4x"), -1);
  EXPECT_EQ(StrToInt(""), -1);
  EXPECT_EQ(StrToInt("-"), -1);
  EXPECT_EQ(StrToIntDef("zz", 9), 9);
}

TEST(PSHelpers, IntegerTextsAtTheEdges) {
  struct Case {
    const char* text;
    int64_t value;  // 9 where the text is no number
  };
  const Case cases[] = {
      {"+15", 15},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775807", INT64_MAX},
      {"+9223372036854775807", INT64_MAX},
      {"9223372036854775808", 9},
      {"-9223372036854775809", 9},
      {"--5", 9},
      {"+-5", 9},
      {"-+5", 9},
      {"+", 9},
      {"5 ", 9},
  };
  // No valid row has the value 9, so a number wrongly refused cannot pass.
  for (const Case& c : cases)
    EXPECT_EQ(StrToIntDef(c.text, 9), c.value) << c.text;
}

TEST(PSHelpers, TextConversions) {
  EXPECT_EQ(IntToStr(-123), "-123");
  EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat("1.5e3")), 1500.0);
  EXPECT_THROW(StrToFloat("1.5x"), EInvalidFloat);
  EXPECT_THROW(StrToFloat(""), EInvalidFloat);
  EXPECT_EQ(FloatToStr(2.5L), "2.5");
}

}  // namespace
}  // namespace tarvo::executor
