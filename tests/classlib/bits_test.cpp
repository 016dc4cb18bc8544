// TBits: growth by setting, the first clear bit, shrinking and the index limits.
#include "engine/classlib/bits.h"

#include <gtest/gtest.h>

namespace tarvo::classlib {
namespace {

// When every bit is set the answer is the size, one past the last index: size 3 with bits 0 to 2
// set gives 3. An empty set gives 0 by the same rule.
TEST(Bits, OpenBitFindsTheFirstClearBit) {
  struct Case {
    int32_t size;
    std::vector<int32_t> set;
    int32_t open;
  };
  const Case cases[] = {
      {0, {}, 0}, {10, {}, 0}, {10, {0, 1, 2}, 3}, {3, {0, 1, 2}, 3}, {64, {}, 0}, {130, {}, 0},
  };
  for (const Case& c : cases) {
    TBits b;
    b.SetSize(c.size);
    for (int32_t i : c.set)
      b.SetBits(i, true);
    EXPECT_EQ(b.OpenBit(), c.open) << "size " << c.size;
  }
  // 130 is no multiple of 8, 32 or 64, so the search has to cross full storage units and stop
  // correctly inside a partly used one.
  TBits full;
  for (int32_t i = 0; i < 130; ++i)
    full.SetBits(i, true);
  EXPECT_EQ(full.OpenBit(), 130);
  full.SetBits(97, false);
  EXPECT_EQ(full.OpenBit(), 97);
}

TEST(Bits, SettingPastTheEndGrowsTheSet) {
  TBits b;
  // Setting index 69 in an empty set makes the size 70, and the bits passed over read as clear.
  b.SetBits(69, true);
  EXPECT_EQ(b.Size(), 70);
  EXPECT_TRUE(b.Bits(69));
  EXPECT_FALSE(b.Bits(68));
  b.SetBits(69, false);
  EXPECT_FALSE(b.Bits(69));
}

TEST(Bits, ShrinkingForgetsTheBitsCutOff) {
  TBits b;
  for (int32_t i = 0; i < 70; ++i)
    b.SetBits(i, true);
  b.SetSize(5);
  // Growing back must bring in clear bits. If the old ones survived the cut, OpenBit would answer
  // 70 instead of 5.
  b.SetSize(70);
  EXPECT_TRUE(b.Bits(4));
  EXPECT_FALSE(b.Bits(5));
  EXPECT_FALSE(b.Bits(69));
  EXPECT_EQ(b.OpenBit(), 5);
}

TEST(Bits, IndexesOutsideTheSetRaise) {
  TBits b;
  b.SetSize(8);
  EXPECT_THROW(b.Bits(8), EBitsError);
  EXPECT_THROW(b.Bits(-1), EBitsError);
  EXPECT_THROW(b.SetBits(-1, true), EBitsError);
  EXPECT_THROW(b.SetSize(-1), EBitsError);
  EXPECT_THROW(b.SetSize(kMaxBitFlags + 1), EBitsError);
  EXPECT_THROW(b.SetBits(kMaxBitFlags, true), EBitsError);
  // The refused calls must leave the size alone, including the one for index kMaxBitFlags, which
  // would have needed one bit more than the limit.
  EXPECT_EQ(b.Size(), 8);
  try {
    b.Bits(100);
  } catch (const EBitsError& e) {
    EXPECT_STREQ(e.what(), "Bits index out of range");
  }
}

}  // namespace
}  // namespace tarvo::classlib
