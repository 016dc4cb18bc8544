// Decoding of 80-bit extended floats, valid and invalid encodings.
#include "engine/executor/extended80.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tarvo::executor {
namespace {

// Packs a significand and a sign-and-exponent word into the little-endian ten-byte form, decodes
// it, and checks both the validity flag and the value, with refused patterns expected to yield a
// NaN.
struct ExtendedCase {
  uint64_t Significand;
  uint16_t SignExponent;
  bool Valid;
  long double Expected;  // unused when the value is a NaN
};

long double Decode(const ExtendedCase& c, bool& valid) {
  uint8_t bytes[kExtendedSize];
  for (int i = 0; i < 8; ++i)
    bytes[i] = static_cast<uint8_t>(c.Significand >> (8 * i));
  bytes[8] = static_cast<uint8_t>(c.SignExponent);
  bytes[9] = static_cast<uint8_t>(c.SignExponent >> 8);
  long double v;
  // v starts uninitialised and the test reads it even after a refusal, so DecodeExtended must
  // write it on both outcomes.
  valid = DecodeExtended(bytes, v);
  return v;
}

TEST(Extended80, DecodesNumbersAndRefusesInvalidPatterns) {
  // The explicit integer bit: with 0xC000 (negative, exponent 0x4000 - 0x3FFF = 1), kOne | (kOne
  // >> 2) is 1.25, giving -1.25 * 2 = -2.5.
  constexpr uint64_t kOne = uint64_t{1} << 63;
  const ExtendedCase cases[] = {
      {kOne, 0x3FFF, true, 1.0L},
      {kOne | (kOne >> 2), 0xC000, true, -2.5L},
      {0, 0, true, 0.0L},
      {1, 0, true, std::ldexp(1.0L, -16382 - 63)},  // smallest denormal
      {kOne, 0x7FFF, true, HUGE_VALL},
      {kOne, 0xFFFF, true, -HUGE_VALL},
      {kOne >> 1, 0x3FFF, false, 0},  // unnormal: integer bit clear
      {0, 0x7FFF, false, 0},          // pseudo-infinity
  };
  for (const auto& c : cases) {
    bool valid;
    long double v = Decode(c, valid);
    EXPECT_EQ(valid, c.Valid) << std::hex << c.Significand << " " << c.SignExponent;
    if (c.Valid)
      EXPECT_EQ(v, c.Expected) << std::hex << c.Significand << " " << c.SignExponent;
    else
      EXPECT_TRUE(std::isnan(v));
  }
  bool valid;
  // A valid NaN stays outside the table because EXPECT_EQ fails on NaN, which never equals itself.
  EXPECT_TRUE(std::isnan(Decode({kOne | 1, 0x7FFF, true, 0}, valid)));
  EXPECT_TRUE(valid);
}

}  // namespace
}  // namespace tarvo::executor
