// Tests of the text forms of integers, colours and names in INI files.
#include "support/inivalues.h"

#include <gtest/gtest.h>

namespace tarvo::support {
namespace {

// Runs name comparison and colour conversion through tables of cases. Names match when they differ
// only in the case of the letters A to Z, a colour must survive the way to text and back, and
// malformed colour text must throw EConvertError.
TEST(SameText, AsciiCaseOnly) {
  struct Case {
    std::string_view A, B;
    bool Same;
  };
  // "@" and "`" differ only in bit 0x20, just as "A" and "a" do, so folding by that bit alone
  // would wrongly match them.
  const Case cases[] = {
      {"Section", "sECTION", true}, {"a[", "A[", true},   {"", "", true},
      {"ab", "abc", false},         {"@", "`", false},    {"\xc3\xa4", "\xc3\x84", false},
      {"z{", "Z{", true},           {"a", "\xc1", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameText(c.A, c.B), c.Same) << c.A << " / " << c.B;
}

TEST(ColorText, RoundTrips) {
  const TColor colours[] = {0,
                            0x0000FF,
                            0x123456,
                            0x1FFFFFFF,
                            static_cast<TColor>(0x80000018),
                            static_cast<TColor>(0xFFFFFFFF)};
  for (TColor c : colours)
    EXPECT_EQ(StringToColor(ColorToString(c)), c) << ColorToString(c);
  EXPECT_EQ(ColorToString(0x808080), "clGray");
  EXPECT_EQ(StringToColor("cldkgray"), 0x808080);
  EXPECT_THROW(StringToColor(""), EConvertError);
  EXPECT_THROW(StringToColor("clRed "), EConvertError);
}

}  // namespace
}  // namespace tarvo::support
