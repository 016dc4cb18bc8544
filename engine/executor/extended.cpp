// Conversions between the 10-byte extended format and long double, done arithmetically so
// they hold on hosts whose long double is not the x87 format.
#include "engine/executor/extended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarvo::executor {

namespace {

constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7FFF;
constexpr int kMantissaBits = 64;
// The x87 layout: 64 mantissa bits, little-endian, in the first ten bytes.
constexpr bool kNativeExtended = std::numeric_limits<long double>::digits == kMantissaBits &&
                                 std::numeric_limits<long double>::max_exponent == 16384 &&
                                 std::endian::native == std::endian::little &&
                                 sizeof(long double) >= kExtendedBytes;

}  // namespace

long double ExtendedFromBytes(const uint8_t* bytes) {
  uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i)
    mantissa = (mantissa << 8) | bytes[i];
  int exponent = (bytes[8] | (bytes[9] << 8)) & kMaxExponent;
  bool negative = bytes[9] & 0x80;
  // Where long double is this very format, a normal number (its integer bit set) is already
  // the value: script constants in loops skip the scaling. Other encodings and other hosts
  // take the arithmetic below.
  if constexpr (kNativeExtended) {
    if (exponent != 0 && exponent != kMaxExponent && (mantissa >> (kMantissaBits - 1)) != 0) {
      long double value = 0;
      std::memcpy(&value, bytes, kExtendedBytes);
      return value;
    }
  }
  long double value;
  if (exponent == kMaxExponent) {
    bool infinite = (mantissa << 1) == 0;
    value = infinite ? std::numeric_limits<long double>::infinity()
                     : std::numeric_limits<long double>::quiet_NaN();
  } else {
    // A zero exponent is a denormal: its scale is that of exponent 1.
    int scale = (exponent == 0 ? 1 : exponent) - kBias - (kMantissaBits - 1);
    value = std::ldexp(static_cast<long double>(mantissa), scale);
  }
  return negative ? -value : value;
}

void ExtendedToBytes(long double value, uint8_t* bytes) {
  bool negative = std::signbit(value);
  long double magnitude = std::fabs(value);
  uint64_t mantissa = 0;
  int exponent = 0;
  if (std::isnan(value)) {
    exponent = kMaxExponent;
    mantissa = 0xC000000000000000u;
  } else if (std::isinf(value)) {
    exponent = kMaxExponent;
    mantissa = 0x8000000000000000u;
  } else if (magnitude != 0) {
    int e = 0;
    long double fraction =
        std::frexp(magnitude, &e);  // magnitude = fraction * 2^e, fraction in [0.5, 1)
    exponent = e - 1 + kBias;
    if (exponent >= kMaxExponent) {
      exponent = kMaxExponent;
      mantissa = 0x8000000000000000u;
    } else if (exponent <= 0) {
      mantissa = static_cast<uint64_t>(
          std::nearbyint(std::ldexp(magnitude, kBias - 1 + kMantissaBits - 1)));
      exponent = 0;
    } else {
      long double scaled = std::nearbyint(std::ldexp(fraction, kMantissaBits));
      if (scaled >= std::ldexp(1.0L, kMantissaBits)) {  // rounding carried into a new bit
        scaled = std::ldexp(scaled, -1);
        ++exponent;
      }
      mantissa = static_cast<uint64_t>(scaled);
    }
  }
  for (int i = 0; i < 8; ++i)
    bytes[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  int top = exponent | (negative ? 0x8000 : 0);
  bytes[8] = static_cast<uint8_t>(top);
  bytes[9] = static_cast<uint8_t>(top >> 8);
}

}  // namespace tarvo::executor
