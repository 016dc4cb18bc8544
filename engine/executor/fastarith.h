// The common arithmetic and copies of the run loop, without the general dispatch: each
// takes only the value kinds it names and leaves everything else (and every fault) to the
// general rules by returning false with nothing changed.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

// Stores a result worked out in double precision into Double [dest]; false, with [dest]
// untouched, for one that is no finite number.
inline bool StoreFiniteDouble(void* dest, double r) {
  if (!std::isfinite(r)) return false;
  StoreAs(dest, r);
  return true;
}

// Double := Double op a Double, Extended or Integer (op one of + - * /) without the general
// dispatch: two doubles compute in double, the others in extended precision and are rounded
// once, as the general rules do. False, with [dest] untouched, for other operands and for a
// result that is no finite number, whose faults the general rules tell apart.
inline bool CalcDoubleFast(void* dest, const void* src, TPSBaseType srcType, uint8_t op) {
  switch (srcType) {
    case TPSBaseType::Double:
      return StoreFiniteDouble(dest, Arithmetic(LoadAs<double>(dest), LoadAs<double>(src), op));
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

// One of the six CompareOp orderings of two values of one kind (Equal for any larger code).
template <class T>
inline bool Ordering(uint8_t op, const T& x, const T& y) {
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

// An Integer ordering.
inline bool CompareS32(uint8_t op, int32_t x, int32_t y) {
  return Ordering(op, x, y);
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
// copied, for any other size. Handlers that must call nothing copy through this. (CopyPlain
// keeps its own switch: built on this one, it cost the chains' pushes some 7 instructions
// a push.)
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
