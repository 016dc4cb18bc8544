// The text routines over tables of their edge cases.
#include "builtins/strings.h"

#include <gtest/gtest.h>

namespace tarvo::builtins {
namespace {

// Positions count from 1 and the end position is included, so 1 to 8 of the first source covers
// two blanks, the word and one more blank, which trimming cuts to "Hello". Trimming also takes the
// tab and the \x01 around "b". A start past the end gives an empty text.
TEST(SubStr, CutsAndTrims) {
  struct Case {
    const char* source;
    int start, end;
    const char* expected;
  } cases[] = {
      {"  Hello World ", 1, 8, "Hello"},
      {"abc", 3, 2, ""},
      {"abc", 2, 2, "b"},
      {"a\tb\x01", 2, 4, "b"},
      {"abc", 0, 10, "abc"},  // positions outside the text are clipped
      {"abc", 5, 9, ""},
      {"", 1, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SubStr(c.source, c.start, c.end), c.expected) << c.source << ' ' << c.start;
}

// In "aaa" the match takes the first two letters and the search goes on behind them, where one "a"
// is too short to match, giving "ba". An empty pattern leaves the text as it was.
TEST(ReplaceAll, CaseBlindAndNonOverlapping) {
  struct Case {
    const char *s, *oldPattern, *newPattern, *expected;
  } cases[] = {
      {"C:\\Build\\build\\x", "c:\\build", "D:\\Out", "D:\\Out\\build\\x"},
      {"aaa", "aa", "b", "ba"},
      {"abc", "", "x", "abc"},
      {"", "a", "x", ""},
      {"aAa", "a", "aa", "aaaaaa"},  // inserted text is not searched again
      {"Hello World", "WORLD", "There", "Hello There"},
      {"xyz", "q", "r", "xyz"},
      {"abab", "AB", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceAllText(c.s, c.oldPattern, c.newPattern), c.expected) << c.s;
}

TEST(StripChar, RemovesEveryCopy) {
  EXPECT_EQ(StripChar("a-b-c", '-'), "abc");
  EXPECT_EQ(StripChar("---", '-'), "");
  EXPECT_EQ(StripChar("AaA", 'a'), "AA");
  // The explicit length keeps both NULs in the source; without it the string would end at "ab" and
  // nothing would be left to strip.
  EXPECT_EQ(StripChar(std::string("ab\0\0", 4), '\0'), "ab");
}

}  // namespace
}  // namespace tarvo::builtins
