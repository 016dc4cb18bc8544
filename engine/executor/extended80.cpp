// Decoding of 80-bit extended floats.
#include "engine/executor/extended80.h"

#include <cmath>
#include <limits>

namespace tarvo::executor {

namespace {
constexpr int kExponentBias = 16383;
constexpr int kSignificandBits = 63;  // fraction bits below the explicit integer bit
constexpr uint16_t kMaxExponent = 0x7FFF;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
}  // namespace

bool DecodeExtended(const uint8_t* bytes, long double& out) {
  uint64_t significand = 0;
  for (int i = 7; i >= 0; --i)
    significand = (significand << 8) | bytes[i];
  uint16_t signExp = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
  bool negative = (signExp & 0x8000) != 0;
  uint16_t exponent = signExp & kMaxExponent;
  bool integerBit = (significand & kIntegerBit) != 0;

  out = std::numeric_limits<long double>::quiet_NaN();
  if (exponent == kMaxExponent) {
    if (!integerBit) return false;
    if ((significand & ~kIntegerBit) != 0) return true;  // a NaN
    out = negative ? -std::numeric_limits<long double>::infinity()
                   : std::numeric_limits<long double>::infinity();
    return true;
  }
  if (exponent != 0 && !integerBit) return false;
  // Denormals (and pseudo-denormals, which carry the integer bit) use the smallest exponent.
  int unbiased = (exponent == 0 ? 1 : exponent) - kExponentBias - kSignificandBits;
  long double magnitude = std::ldexp(static_cast<long double>(significand), unbiased);
  out = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace tarvo::executor
