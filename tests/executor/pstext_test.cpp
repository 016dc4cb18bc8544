// Counted texts: sharing, copy on write, appending (also to itself), and the conversions
// between 8-bit and 16-bit text.
#include "engine/executor/pstext.h"

#include <gtest/gtest.h>

namespace tarvo::executor {
namespace {

TEST(PSText, CopiesShareUntilWritten) {
  PSString a("abc");
  PSString b = a;
  EXPECT_TRUE(a.SameBlock(b));
  EXPECT_EQ(a.RefCount(), 2u);
  // Asking for writable data must separate b from the shared block first; a keeps the old block
  // and its count falls from 2 to 1.
  b.MutableData()[0] = 'X';
  EXPECT_EQ(a.view(), "abc");
  EXPECT_EQ(b.view(), "Xbc");
  EXPECT_EQ(a.RefCount(), 1u);

  PSString c = b;
  c.Append("!");
  EXPECT_EQ(b.view(), "Xbc");
  EXPECT_EQ(c.view(), "Xbc!");
}

TEST(PSText, SharedTextCutShorterCopiesOnlyWhatRemains) {
  // Lengths below, equal to and above the six shared characters; at 40 the 34 added bytes must
  // read as zero.
  for (size_t length : {size_t{1}, size_t{3}, size_t{6}, size_t{40}}) {
    PSString a("abcdef");
    PSString b = a;
    b.Resize(length);
    EXPECT_EQ(a.view(), "abcdef");
    EXPECT_EQ(b.view(), std::string("abcdef").append(34, '\0').substr(0, length));
    EXPECT_EQ(b.data()[length], '\0');
    EXPECT_EQ(a.RefCount(), 1u);
  }
}

TEST(PSText, EmptyTextIsNilWithATerminatedView) {
  PSString empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.data()[0], '\0');
  // Braces are needed: with parentheses this would declare a function.
  PSString fromEmpty{std::string_view()};
  EXPECT_TRUE(fromEmpty.SameBlock(empty));
  PSString s("x");
  s.Resize(0);
  EXPECT_TRUE(s.empty());
}

TEST(PSText, AppendGrowsAndHandlesItself) {
  PSString s;
  for (int i = 0; i < 1000; ++i)
    s.Append("ab");
  EXPECT_EQ(s.size(), 2000u);
  EXPECT_EQ(s.data()[2000], '\0');
  PSString self("xyz");
  // The source view points into the very block that growing may replace, so its characters have to
  // survive until they are copied.
  self.Append(self.view());
  EXPECT_EQ(self.view(), "xyzxyz");
  self.Resize(8);
  // The explicit length 8 keeps the two zero bytes, at which a plain literal would end.
  EXPECT_EQ(self.view(), std::string_view("xyzxyz\0\0", 8));
}

TEST(PSText, WideningAndNarrowing) {
  const struct {
    std::string narrow;
    std::u16string wide;
    std::string back;
  } kCases[] = {
      {"plain", u"plain", "plain"},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
      {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
      // A byte that starts no UTF-8 sequence keeps its value as a code unit.
      {"a\xE9z", u"a\u00E9z", "a\xC3\xA9z"},
      {"\xC0\x80", u"\u00C0\u0080", "\xC3\x80\xC2\x80"},
  };
  // Malformed input does not round-trip: in "\xC0\x80" each byte becomes a code unit of its own,
  // and each of those narrows to two bytes.
  for (const auto& c : kCases) {
    PSWideString wide = WidenText(c.narrow);
    EXPECT_EQ(std::u16string(wide.view()), c.wide) << c.narrow;
    EXPECT_EQ(std::string(NarrowText(wide.view()).view()), c.back) << c.narrow;
  }
  // A lone surrogate has no UTF-8 form and becomes '?'.
  EXPECT_EQ(NarrowText(u"a\xD800z").view(), "a?z");
}

// Scripts read a length as an Integer: a text past 2^31 - 1 characters is refused before
// any memory is taken.
TEST(PSText, LengthPastIntegerRangeIsOutOfMemory) {
  constexpr size_t kTooLong = size_t{INT32_MAX} + 1;
  PSString s("ab");
  EXPECT_THROW(s.Resize(kTooLong), std::bad_alloc);
  EXPECT_EQ(s.view(), "ab");
}

}  // namespace
}  // namespace tarvo::executor
