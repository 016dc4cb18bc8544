// Division and remainder by a constant Integer, worked out by multiplication, give what the
// general rules give (the quotient truncated, the remainder with the dividend's sign).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/executor/bytecode.h"
#include "engine/executor/fastarith.h"

namespace tarvo::executor {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Divisors: every small one, powers of two and their neighbours, and the extremes.
std::vector<int32_t> Divisors() {
  std::vector<int32_t> d;
  for (int32_t v = -3000; v <= 3000; ++v)
    d.push_back(v);
  for (int k = 12; k < 31; ++k)
    for (int64_t v : {(int64_t{1} << k) - 1, int64_t{1} << k, (int64_t{1} << k) + 1})
      for (int64_t sign : {1, -1})
        d.push_back(static_cast<int32_t>(sign * v));
  for (int32_t v : {kMin, kMin + 1, kMax, kMax - 1, 1000003, -1000003, 65537, 100003, 9973})
    d.push_back(v);
  return d;
}

// Dividends: the extremes, small numbers, the divisor's multiples and their neighbours, and
// numbers drawn at random.
std::vector<int32_t> Dividends(int32_t d, std::mt19937& random) {
  std::vector<int32_t> n = {kMin, kMin + 1, kMax, kMax - 1, -1, 0, 1, 2, -2, d};
  for (int64_t k : {int64_t{1}, int64_t{2}, int64_t{7}, int64_t{kMax} / (d == 0 ? 1 : d)})
    for (int64_t off : {-1, 0, 1}) {
      const int64_t v = k * d + off;
      if (v >= kMin && v <= kMax) n.push_back(static_cast<int32_t>(v));
      if (-v >= kMin && -v <= kMax) n.push_back(static_cast<int32_t>(-v));
    }
  std::uniform_int_distribution<int32_t> any(kMin, kMax);
  for (int i = 0; i < 40; ++i)
    n.push_back(any(random));
  return n;
}

TEST(DivideByConstant, GivesTheQuotientAndRemainderOfTheGeneralRules) {
  std::mt19937 random(20261218);
  for (const int32_t d : Divisors()) {
    alignas(16) unsigned char constant[16] = {};
    std::memcpy(constant, &d, sizeof d);
    PrepareDivisor(constant);
    for (const int32_t n : Dividends(d, random)) {
      for (const CalcOp op : {CalcOp::Div, CalcOp::Mod}) {
        const bool mod = op == CalcOp::Mod;
        int32_t fast = n, usual = n;
        const bool prepared = DivideByConstant(&fast, constant, mod);
        const bool computed =
            CalcS32Fast(&usual, static_cast<uint32_t>(d), static_cast<uint8_t>(op));
        // Divisors of 0, 1 and -1 are left to the usual way; every other is prepared.
        ASSERT_EQ(prepared, d != 0 && d != 1 && d != -1) << d;
        if (!prepared) {
          EXPECT_EQ(fast, n);
          continue;
        }
        ASSERT_TRUE(computed);
        ASSERT_EQ(fast, usual) << n << (mod ? " mod " : " div ") << d;
      }
    }
  }
}

}  // namespace
}  // namespace tarvo::executor
