// The two-operand arithmetic of CALC: dest := dest op src, chosen by the destination's kind.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/executor/accessors.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/values.h"
#include "engine/executor/variant.h"

namespace tarvo::executor {

namespace {

// Unsuitable operators and operand kinds come back as a returned code, while arithmetic faults
// such as division by zero leave as exceptions, so a caller of CalcValue has to expect both.
constexpr TIFException kOk = TIFException::ErNoError;
constexpr TIFException kMismatch = TIFException::ErTypeMismatch;
// Currency is held as an int64 count of 1/10000, so 1.5 is stored as 15000.
constexpr long double kCurrencyScale = 10000;

// A range test, so it holds only while Add, Sub, Mul and Div keep the lowest operator codes.
bool IsArithmetic(uint8_t op) {
  return op <= static_cast<uint8_t>(TPSCalcOp::Div);
}

// Integer arithmetic on the unsigned image [U] of a 32- or 64-bit value; [isSigned] picks
// signed division and remainder. Results wrap; shift counts use only their low bits, as the
// processor does.
template <class U>
U CalcInt(U a, U b, uint8_t op, bool isSigned) {
  using Signed = std::make_signed_t<U>;
  // 31 for 32-bit values and 63 for 64-bit ones. A 32-bit shift by 33 therefore shifts by 1;
  // unmasked, a count as large as the width would be undefined behaviour.
  constexpr U kShiftMask = sizeof(U) * 8 - 1;
  switch (static_cast<TPSCalcOp>(op)) {
    case TPSCalcOp::Add:
      // Unsigned operands make overflow wrap, where signed overflow would be undefined. The
      // resulting bits are the same for both readings, so addition, subtraction and multiplication
      // ignore isSigned.
      return a + b;
    case TPSCalcOp::Sub:
      return a - b;
    case TPSCalcOp::Mul:
      return a * b;
    case TPSCalcOp::Div:
    case TPSCalcOp::Mod: {
      if (b == 0) throw EDivByZero();
      bool div = op == static_cast<uint8_t>(TPSCalcOp::Div);
      if (!isSigned) return div ? a / b : a % b;
      auto sa = static_cast<Signed>(a);
      auto sb = static_cast<Signed>(b);
      // The most negative value divided by -1 traps on the processor; the quotient wraps.
      if (sb == -1) return div ? U(0) - a : U(0);
      // Signed division truncates toward zero and the remainder takes the dividend's sign: -7 and
      // 2 give -3 and -1.
      return static_cast<U>(div ? sa / sb : sa % sb);
    }
    case TPSCalcOp::Shl:
      return a << (b & kShiftMask);
    case TPSCalcOp::Shr:
      // The shift is logical even for signed types, since U is unsigned: a 32-bit -8 shifted right
      // by 1 gives 2147483644.
      return a >> (b & kShiftMask);
    case TPSCalcOp::And:
      return a & b;
    case TPSCalcOp::Or:
      return a | b;
    case TPSCalcOp::Xor:
      return a ^ b;
    default:
      // Not reached from this file, because both callers turn away operators above Xor first.
      return a;
  }
}

uint32_t Calc32(uint32_t a, uint32_t b, uint8_t op, bool isSigned) {
  return CalcInt<uint32_t>(a, b, op, isSigned);
}

// Floating-point faults become the host exceptions the executor reports as "Math error"
// or "divide by Zero".
long double CalcReal(long double a, long double b, uint8_t op) {
  long double r = 0;
  switch (static_cast<TPSCalcOp>(op)) {
    case TPSCalcOp::Add:
      r = a + b;
      break;
    case TPSCalcOp::Sub:
      r = a - b;
      break;
    case TPSCalcOp::Mul:
      r = a * b;
      break;
    // Stands for Div: CalcFloat has already rejected everything beyond the four arithmetic
    // operators.
    default:
      if (b == 0) {
        // 0/0 and NaN/0 have no meaningful quotient and count as invalid operations; any other
        // dividend is a plain division by zero.
        if (a == 0 || std::isnan(a)) throw EInvalidOp();
        throw EZeroDivide();
      }
      r = a / b;
      break;
  }
  // Only faults born in this operation are raised. Infinity minus infinity throws here, while a
  // NaN that was already an operand passes through quietly; the overflow test below treats
  // infinite operands the same way.
  if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) throw EInvalidOp();
  if (std::isinf(r) && !std::isinf(a) && !std::isinf(b)) throw EOverflow();
  return r;
}

// Narrow integers compute in 32 bits and are cut back to their width.
TIFException CalcSmallInt(void* dest, TPSBaseType bt, const void* src, const TPSTypeRec* srcType,
                          uint8_t op) {
  bool isChar = bt == TPSBaseType::Char || bt == TPSBaseType::WideChar;
  // Characters accept only codes 0 and 1, addition and subtraction; the other narrow types accept
  // everything up to Xor.
  if (op > static_cast<uint8_t>(TPSCalcOp::Xor) || (isChar && op > 1)) return kMismatch;
  switch (bt) {
    case TPSBaseType::U8:
    case TPSBaseType::Char:
      // The cast drops the high bits without a range check: 250 + 10 computes 260 and stores 4.
      StoreAs(dest, static_cast<uint8_t>(
                        Calc32(LoadAs<uint8_t>(dest), ReadUInt32(src, srcType), op, false)));
      return kOk;
    case TPSBaseType::U16:
    case TPSBaseType::WideChar:
      StoreAs(dest, static_cast<uint16_t>(
                        Calc32(LoadAs<uint16_t>(dest), ReadUInt32(src, srcType), op, false)));
      return kOk;
    case TPSBaseType::U32:
      StoreAs(dest, Calc32(LoadAs<uint32_t>(dest), ReadUInt32(src, srcType), op, false));
      return kOk;
    case TPSBaseType::S8:
      // Widening from int8_t extends the sign, which division depends on: -6 becomes 0xFFFFFFFA
      // and divided by 2 gives -3, whereas zero extension would compute 250 / 2.
      StoreAs(dest, static_cast<int8_t>(Calc32(static_cast<uint32_t>(LoadAs<int8_t>(dest)),
                                               static_cast<uint32_t>(ReadInt32(src, srcType)), op,
                                               true)));
      return kOk;
    case TPSBaseType::S16:
      StoreAs(dest, static_cast<int16_t>(Calc32(static_cast<uint32_t>(LoadAs<int16_t>(dest)),
                                                static_cast<uint32_t>(ReadInt32(src, srcType)), op,
                                                true)));
      return kOk;
    default:
      // S32 is the one type left here, as CalcValue sends no others.
      StoreAs(dest, static_cast<int32_t>(Calc32(static_cast<uint32_t>(LoadAs<int32_t>(dest)),
                                                static_cast<uint32_t>(ReadInt32(src, srcType)), op,
                                                true)));
      return kOk;
  }
}

// Narrows a result to the destination's width; a finite result too large for it overflows
// as a store of the processor would.
template <class T>
T Narrow(long double r) {
  auto v = static_cast<T>(r);
  // 1e39 fits a long double but becomes infinite as a float, so it throws; a result that was
  // infinite before narrowing is kept.
  if (std::isinf(v) && !std::isinf(r)) throw EOverflow();
  return v;
}

TIFException CalcFloat(void* dest, TPSBaseType bt, const void* src, const TPSTypeRec* srcType,
                       uint8_t op) {
  if (!IsArithmetic(op)) return kMismatch;
  long double b = ReadFloat(src, srcType);
  switch (bt) {
    case TPSBaseType::Single:
      // The calculation and the narrowing both finish before the store, so a fault leaves the
      // destination unchanged.
      StoreAs(dest, Narrow<float>(CalcReal(LoadAs<float>(dest), b, op)));
      return kOk;
    case TPSBaseType::Double:
      StoreAs(dest, Narrow<double>(CalcReal(LoadAs<double>(dest), b, op)));
      return kOk;
    default:
      StoreAs(dest, CalcReal(LoadAs<long double>(dest), b, op));
      return kOk;
  }
}

// Computed in extended precision on the scaled values and rounded back to 1/10000.
TIFException CalcCurrency(void* dest, const void* src, const TPSTypeRec* srcType, uint8_t op) {
  if (!IsArithmetic(op)) return kMismatch;
  long double a = LoadAs<int64_t>(dest);
  long double b = ReadCurrency(src, srcType);
  long double r = 0;
  switch (static_cast<TPSCalcOp>(op)) {
    case TPSCalcOp::Add:
      r = a + b;
      break;
    case TPSCalcOp::Sub:
      r = a - b;
      break;
    case TPSCalcOp::Mul:
      // Both operands carry the scale, so their product carries it twice and one factor is divided
      // out: 1.5 * 2 is 15000 * 20000 / 10000 = 30000.
      r = a * b / kCurrencyScale;
      break;
    default:
      // Unlike CalcReal, a zero dividend makes no difference here: 0/0 is also reported as a
      // division by zero.
      if (b == 0) throw EZeroDivide();
      // The scales cancel in a quotient, so one is put back: 3 / 2 is 30000 * 10000 / 20000 =
      // 15000, which stands for 1.5.
      r = a * kCurrencyScale / b;
      break;
  }
  StoreAs(dest, FloatToCurrency(r));
  return kOk;
}

TIFException CalcText(void* dest, TPSBaseType bt, const void* src, const TPSTypeRec* srcType,
                      uint8_t op) {
  if (op != static_cast<uint8_t>(TPSCalcOp::Add)) return kMismatch;
  // String and PChar share one storage class and the two wide types another. The source is
  // converted to the destination's character width, and the temporary behind view() lives until
  // Append returns.
  if (bt == TPSBaseType::String || bt == TPSBaseType::PChar)
    static_cast<PSString*>(dest)->Append(ReadText(src, srcType).view());
  else
    static_cast<PSWideString*>(dest)->Append(ReadWideText(src, srcType).view());
  return kOk;
}

TIFException CalcSet(void* dest, const TPSTypeRec* destType, const void* src,
                     const TPSTypeRec* srcType, uint8_t op) {
  // The types must be the same record, not merely alike. That also guarantees equal byte sizes, so
  // the loop stays inside both operands.
  if (srcType != destType || op > static_cast<uint8_t>(TPSCalcOp::Mul)) return kMismatch;
  auto* d = static_cast<uint8_t*>(dest);
  const auto* s = static_cast<const uint8_t*>(src);
  uint32_t bytes = static_cast<const TPSTypeRec_Set*>(destType)->SetByteSize();
  for (uint32_t i = 0; i < bytes; ++i) {
    // Add is union, Sub difference and Mul intersection. With bits 0011 and 0110 they give 0111,
    // 0001 and 0010.
    switch (static_cast<TPSCalcOp>(op)) {
      case TPSCalcOp::Add:
        d[i] |= s[i];
        break;
      case TPSCalcOp::Sub:
        d[i] &= static_cast<uint8_t>(~s[i]);
        break;
      default:
        d[i] &= s[i];
        break;
    }
  }
  return kOk;
}

TIFException CalcVariant(void* dest, const void* src, const TPSTypeRec* srcType, uint8_t op) {
  if (op > static_cast<uint8_t>(TPSCalcOp::Xor)) return kMismatch;
  TPSVariant right = ReadVariant(src, srcType);
  // The left variant is passed by reference and receives the result, so nothing is stored here.
  VariantBinaryOp(*static_cast<TPSVariant*>(dest), right, op);
  return kOk;
}

// The class check of an "as" cast: the value stays, only its class is verified.
TIFException ClassCheck(const void* dest, const void* src, const TPSTypeRec* srcType, uint8_t op,
                        const IPSClassHost* host) {
  if (op != static_cast<uint8_t>(TPSCalcOp::ClassCheck) || srcType->BaseType != TPSBaseType::U32 ||
      !host)
    return kMismatch;
  // The source holds a type number, not an object. The lookup may yield null, and the base type
  // must be checked before the cast to a class record below; a null object is a mismatch too.
  const TPSTypeRec* target = host->TypeByNumber(LoadAs<uint32_t>(src));
  void* object = LoadAs<void*>(dest);
  if (!target || target->BaseType != TPSBaseType::Class || !object ||
      !host->IsInstanceOf(object, *static_cast<const TPSTypeRec_Class*>(target)))
    return kMismatch;
  return kOk;
}

}  // namespace

TIFException CalcValue(void* dest, const TPSTypeRec* destType, const void* src,
                       const TPSTypeRec* srcType, uint8_t op, const IPSClassHost* host) {
  // Only the source is dereferenced. The destination's type is used as given, so one not listed in
  // the switch, a pointer included, ends as a mismatch.
  TPSValueRef from = Deref(src, srcType);
  src = from.Data;
  srcType = from.Type;
  TPSBaseType bt = destType->BaseType;
  switch (bt) {
    case TPSBaseType::U8:
    case TPSBaseType::S8:
    case TPSBaseType::U16:
    case TPSBaseType::S16:
    case TPSBaseType::U32:
    case TPSBaseType::S32:
    case TPSBaseType::Char:
    case TPSBaseType::WideChar:
      return CalcSmallInt(dest, bt, src, srcType, op);
    case TPSBaseType::S64:
      if (op > static_cast<uint8_t>(TPSCalcOp::Xor)) return kMismatch;
      // Passed as an unsigned image so that it wraps, with isSigned set for division and
      // remainder.
      StoreAs(dest, CalcInt<uint64_t>(LoadAs<uint64_t>(dest),
                                      static_cast<uint64_t>(ReadInt64(src, srcType)), op, true));
      return kOk;
    case TPSBaseType::Single:
    case TPSBaseType::Double:
    case TPSBaseType::Extended:
      return CalcFloat(dest, bt, src, srcType, op);
    case TPSBaseType::Currency:
      return CalcCurrency(dest, src, srcType, op);
    case TPSBaseType::String:
    case TPSBaseType::PChar:
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      return CalcText(dest, bt, src, srcType, op);
    case TPSBaseType::Set:
      return CalcSet(dest, destType, src, srcType, op);
    case TPSBaseType::Variant:
      return CalcVariant(dest, src, srcType, op);
    case TPSBaseType::Class:
      return ClassCheck(dest, src, srcType, op, host);
    default:
      return kMismatch;
  }
}

}  // namespace tarvo::executor
