// The 10-byte extended float of containers (64-bit mantissa with explicit integer bit,
// 15-bit exponent, sign; little-endian) to and from our long double.
#pragma once

#include <cstdint>

namespace tarvo::executor {

inline constexpr unsigned kExtendedBytes = 10;

// Infinities and NaNs keep their kind; a value beyond the range of long double becomes an
// infinity, one below it zero.
long double ExtendedFromBytes(const uint8_t* bytes);
// Values long double holds more precisely than 64 mantissa bits are rounded to nearest.
void ExtendedToBytes(long double value, uint8_t* bytes);

}  // namespace tarvo::executor
