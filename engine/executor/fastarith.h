// The common arithmetic and copies of the run loop, without the general dispatch: each
// takes only the value kinds it names and leaves everything else (and every fault) to the
// general rules by returning false with nothing changed.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(_MSC_VER)
#include <intrin.h>
#endif

#include "engine/executor/bytecode.h"
#include "engine/executor/typerec.h"
#include "engine/executor/valuelayout.h"

namespace tarvo::executor {

template <class F>
inline F Arithmetic(F a, F b, uint8_t op) {
  return op == 0 ? a + b : op == 1 ? a - b : op == 2 ? a * b : a / b;
}

// Stores a result worked out in extended precision into Double [dest], rounded once; false,
// with [dest] untouched, for one that is no finite number as a Double. It is judged before
// rounding, so the result goes from the FPU straight to [dest]: rounding anything up to the
// largest Double keeps it finite. (The few results just above it that round down to it are
// left to the general rules as well.)
inline bool StoreWideDouble(void* dest, long double wide) {
  if (!(std::fabs(wide) <= static_cast<long double>(std::numeric_limits<double>::max())))
    return false;
  StoreAs(dest, static_cast<double>(wide));
  return true;
}

// Double := Double op a Double, Extended or Integer (op one of + - * /) without the general
// dispatch: two doubles compute in double, the others in extended precision and are rounded
// once, as the general rules do. False, with [dest] untouched, for other operands and for a
// result that is no finite number, whose faults the general rules tell apart.
inline bool CalcDoubleFast(void* dest, const void* src, TPSBaseType srcType, uint8_t op) {
  switch (srcType) {
    case TPSBaseType::Double: {
      const double r = Arithmetic(LoadAs<double>(dest), LoadAs<double>(src), op);
      if (!std::isfinite(r)) return false;
      StoreAs(dest, r);
      return true;
    }
    case TPSBaseType::Extended:
      return StoreWideDouble(
          dest, Arithmetic<long double>(LoadAs<double>(dest), LoadAs<long double>(src), op));
    case TPSBaseType::S32:
      return StoreWideDouble(
          dest, Arithmetic<long double>(LoadAs<double>(dest), LoadAs<int32_t>(src), op));
    default:
      return false;
  }
}

// Whether [r] is a finite number: its difference from itself is 0, where an infinity's or a
// NaN's is a NaN. (Against the largest Extended, the test would load that constant from
// memory, which the FPU does slowly.)
inline bool IsFiniteExtended(long double r) {
  return r - r == 0.0L;
}

// An Integer, Double or Extended value in extended precision; false for other kinds.
inline bool LoadRealFast(const void* src, TPSBaseType srcType, long double& v) {
  switch (srcType) {
    case TPSBaseType::S32:
      v = LoadAs<int32_t>(src);
      return true;
    case TPSBaseType::Double:
      v = LoadAs<double>(src);
      return true;
    case TPSBaseType::Extended:
      v = LoadAs<long double>(src);
      return true;
    default:
      return false;
  }
}

// Extended := Extended op [b] (op one of + - * /), as the general rules compute it; false,
// with [dest] untouched, for a result that is no finite number.
inline bool CalcExtendedBy(void* dest, long double b, uint8_t op) {
  const long double r = Arithmetic(LoadAs<long double>(dest), b, op);
  if (!IsFiniteExtended(r)) return false;
  StoreAs(dest, r);
  return true;
}

// Extended := Extended op a Double, Extended or Integer (op one of + - * /), as the general
// rules compute it; false, with [dest] untouched, for other operands and for a result that
// is no finite number.
inline bool CalcExtendedFast(void* dest, const void* src, TPSBaseType srcType, uint8_t op) {
  long double b;
  return LoadRealFast(src, srcType, b) && CalcExtendedBy(dest, b, op);
}

// An Extended constant as a Double and a Float whose sum it is exactly, which the FPU loads
// far faster than the 10 bytes of an Extended; false where it has no such parts (too many
// digits between them, or out of their range).
inline bool SplitExtended(long double c, double& near, float& far) {
  if (!IsFiniteExtended(c) ||
      !(std::fabs(c) <= static_cast<long double>(std::numeric_limits<double>::max())))
    return false;
  near = static_cast<double>(c);
  const long double rest = c - near;
  far = static_cast<float>(rest);
  const long double sum = near + static_cast<long double>(far);
  // The sign too: -0 is -0 + +0, which adds up to +0.
  return static_cast<long double>(far) == rest && sum == c && std::signbit(sum) == std::signbit(c);
}

// A Double or Extended variable given an Integer, Double or Extended value, as the general
// rules do it (through extended precision, rounded once). False for other kinds.
inline bool AssignRealFast(void* dest, TPSBaseType destType, const void* src, TPSBaseType srcType) {
  long double v;
  if (!LoadRealFast(src, srcType, v)) return false;
  if (destType == TPSBaseType::Double)
    StoreAs(dest, static_cast<double>(v));
  else
    StoreAs(dest, v);
  return true;
}

// Integer := Integer op Integer with the general rules' results (wrapping, shift counts
// cut to five bits). False, with [dest] untouched, for a division the general rules must
// judge (by 0 or by -1) and for operators other than the ten arithmetic ones.
[[gnu::always_inline]] inline bool CalcS32Fast(void* dest, uint32_t b, uint8_t op) {
  const uint32_t a = LoadAs<uint32_t>(dest);
  uint32_t r;
  switch (static_cast<CalcOp>(op)) {
    case CalcOp::Add:
      r = a + b;
      break;
    case CalcOp::Sub:
      r = a - b;
      break;
    case CalcOp::Mul:
      r = a * b;
      break;
    case CalcOp::Div:
    case CalcOp::Mod: {
      const auto sa = static_cast<int32_t>(a), sb = static_cast<int32_t>(b);
      if (sb == 0 || sb == -1) return false;
      r = static_cast<uint32_t>(op == static_cast<uint8_t>(CalcOp::Div) ? sa / sb : sa % sb);
      break;
    }
    case CalcOp::Shl:
      r = a << (b & 31);
      break;
    case CalcOp::Shr:
      r = a >> (b & 31);
      break;
    case CalcOp::And:
      r = a & b;
      break;
    case CalcOp::Or:
      r = a | b;
      break;
    case CalcOp::Xor:
      r = a ^ b;
      break;
    default:
      return false;
  }
  StoreAs(dest, r);
  return true;
}

// The high 64 bits of the 128-bit product of [a] and [b].
inline uint64_t MulHigh64(uint64_t a, uint64_t b) {
#if defined(_MSC_VER)
  return __umulh(a, b);
#else
  return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
#endif
}

// An Integer constant used as a divisor is prepared when the code is decoded: with c the
// least number at or above 2^64 / |d|, |n| div |d| is the high half of c * |n| and |n| mod
// |d| the high half of (c * |n| mod 2^64) * |d|, for every |n| and |d| below 2^32 (Lemire,
// Kaser and Kurz, "Faster remainder by direct computation", 2019). Two multiplications
// take a fraction of the time of a division, and the signs follow as the general rules
// give them (the quotient truncated, the remainder with the dividend's sign).
// c is kept in the constant's bytes at kDivisorAt, after its own four; 0 for a divisor of
// 0, 1 or -1, which take the usual way.
inline constexpr size_t kDivisorAt = 8;

inline void PrepareDivisor(unsigned char* constant) {
  const int32_t d = LoadAs<int32_t>(constant);
  const uint32_t magnitude = d < 0 ? 0u - static_cast<uint32_t>(d) : static_cast<uint32_t>(d);
  StoreAs(constant + kDivisorAt,
          magnitude < 2 ? uint64_t{0} : std::numeric_limits<uint64_t>::max() / magnitude + 1);
}

// Integer [dest] := [dest] div (or with [mod], mod) the Integer [constant] that
// PrepareDivisor prepared, with CalcS32Fast's results; false, with [dest] untouched, for a
// divisor it left to the usual way.
[[gnu::always_inline]] inline bool DivideByConstant(void* dest, const unsigned char* constant,
                                                    bool mod) {
  const uint64_t c = LoadAs<uint64_t>(constant + kDivisorAt);
  if (c == 0) return false;
  const int32_t d = LoadAs<int32_t>(constant);
  const int32_t n = LoadAs<int32_t>(dest);
  const uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  uint32_t r;
  if (mod) {
    const uint32_t by = d < 0 ? 0u - static_cast<uint32_t>(d) : static_cast<uint32_t>(d);
    const auto m = static_cast<uint32_t>(MulHigh64(c * magnitude, by));
    r = n < 0 ? 0u - m : m;
  } else {
    const auto q = static_cast<uint32_t>(MulHigh64(c, magnitude));
    r = (n < 0) != (d < 0) ? 0u - q : q;
  }
  StoreAs(dest, r);
  return true;
}

// An Integer ordering ([op] one of the six CompareOp orderings, Equal for any larger code).
inline bool CompareS32(uint8_t op, int32_t x, int32_t y) {
  switch (static_cast<CompareOp>(op)) {
    case CompareOp::GreaterEqual:
      return x >= y;
    case CompareOp::LessEqual:
      return x <= y;
    case CompareOp::Greater:
      return x > y;
    case CompareOp::Less:
      return x < y;
    case CompareOp::NotEqual:
      return x != y;
    default:
      return x == y;
  }
}

// Plain kinds whose values are copied byte for byte when both sides have the same kind.
inline bool IsPlainCopyKind(TPSBaseType bt) {
  return (bt >= TPSBaseType::U8 && bt <= TPSBaseType::Extended) || bt == TPSBaseType::S64 ||
         bt == TPSBaseType::Char || bt == TPSBaseType::WideChar || bt == TPSBaseType::Currency;
}

// Copies a plain value of [size] bytes; the usual sizes without a library call.
inline void CopyPlain(void* dest, const void* src, uint32_t size) {
  switch (size) {
    case 1:
      std::memcpy(dest, src, 1);
      return;
    case 2:
      std::memcpy(dest, src, 2);
      return;
    case 4:
      std::memcpy(dest, src, 4);
      return;
    case 8:
      std::memcpy(dest, src, 8);
      return;
    default:
      std::memcpy(dest, src, size);
  }
}

// CopyPlain for the sizes of the plain kinds (1, 2, 4 and 8 bytes, and an Extended's 16),
// without a library call even on a path the compiler cannot rule out; false, with nothing
// copied, for any other size. Handlers that must call nothing copy through this.
[[gnu::always_inline]] inline bool CopyPlainHere(void* dest, const void* src, uint32_t size) {
  switch (size) {
    case 1:
      std::memcpy(dest, src, 1);
      return true;
    case 2:
      std::memcpy(dest, src, 2);
      return true;
    case 4:
      std::memcpy(dest, src, 4);
      return true;
    case 8:
      std::memcpy(dest, src, 8);
      return true;
    case 16:
      std::memcpy(dest, src, 16);
      return true;
    default:
      return false;
  }
}

}  // namespace tarvo::executor
