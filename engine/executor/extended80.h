// The container's 80-bit extended float format (sign, 15-bit exponent, 64-bit significand with
// an explicit integer bit), read into the host's long double whatever its own format.
#pragma once

#include <cstdint>

namespace tarvo::executor {

inline constexpr uint32_t kExtendedSize = 10;

// Decodes the 10 little-endian bytes at [bytes]. False for the encodings the 80-bit format
// itself treats as invalid operands (unnormals, pseudo-infinities and pseudo-NaNs); [out] is
// then a quiet NaN.
bool DecodeExtended(const uint8_t* bytes, long double& out);

}  // namespace tarvo::executor
