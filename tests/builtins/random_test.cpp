// The script generator against the reference MT19937 outputs and its scaling to a range.
#include "builtins/random.h"

#include <gtest/gtest.h>

namespace tarvo::builtins {
namespace {

TEST(Random, ReferenceOutputsForTheDefaultSeed) {
  SeedRandom(5489);
  for (uint32_t expected : {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u})
    EXPECT_EQ(NextRandomBits(), expected);
}

TEST(Random, ScalesByTheUpperHalfOfTheProduct) {
  // First output 3499211612 = 0xD0920F5C.
  struct Case {
    int32_t range, expected;
  } cases[] = {
      {1, 0},  {0, 0},   {100, 81},   {1000, 814}, {2147483647, 1749605805},
      {-1, 0}, {-2, -1}, {-100, -81},
  };
  for (const Case& c : cases) {
    SeedRandom(5489);
    EXPECT_EQ(NextRandom(c.range), c.expected) << c.range;
  }
}

TEST(Random, StaysInsideTheRange) {
  SeedRandom(1);
  for (int i = 0; i < 2000; ++i) {
    const int32_t up = NextRandom(7), down = NextRandom(-7);
    EXPECT_TRUE(up >= 0 && up < 7) << up;
    EXPECT_TRUE(down >= -6 && down <= 0) << down;
  }
}

}  // namespace
}  // namespace tarvo::builtins
