// The operations the executor applies to values: assignment with conversion, the two-operand
// arithmetic of CALC and the comparisons of COMPARE.
//
// Error reporting, one rule for all three: the result code says when a rule does not apply
// to the given types (ErTypeMismatch), a set element is out of range (erOutofRecordRange) or
// an object lacks an interface (erInterfaceNotSupported); a host exception (errors.h) thrown
// by an accessor, a variant conversion or the arithmetic itself (EDivByZero, EZeroDivide,
// EMathError, ETypeMismatch, ...) leaves the operation for the executor to convert. On
// failure the destination keeps whatever the operation left in it, for most rules its
// previous value.
#pragma once

#include <cstdint>

#include "engine/executor/errors.h"
#include "engine/executor/typerec.h"

namespace tarvo::executor {

class IPSClassHost;

// dest := src, converting by the destination's base type. [dest] and [src] are initialised
// values of [destType] and [srcType]; a Pointer source is followed first. [host] answers
// the class questions of Class-to-Interface assignment; without one, that assignment reports
// erInterfaceNotSupported.
TIFException AssignValue(void* dest, const TPSTypeRec* destType, const void* src,
                         const TPSTypeRec* srcType, const IPSClassHost* host = nullptr);

// CALC operator codes.
enum class TPSCalcOp : uint8_t {
  Add = 0,
  Sub = 1,
  Mul = 2,
  Div = 3,
  Mod = 4,
  Shl = 5,
  Shr = 6,
  And = 7,
  Or = 8,
  Xor = 9,
  ClassCheck = 10,
};

// dest := dest op src, the operation chosen by the destination's base type.
TIFException CalcValue(void* dest, const TPSTypeRec* destType, const void* src,
                       const TPSTypeRec* srcType, uint8_t op, const IPSClassHost* host = nullptr);

// COMPARE operator codes.
enum class TPSCompareOp : uint8_t {
  GreaterEqual = 0,
  LessEqual = 1,
  Greater = 2,
  Less = 3,
  NotEqual = 4,
  Equal = 5,
  In = 6,
  Is = 7,
};

// dest := a op b as 0/1 (1-, 2- and 4-byte integer destinations) or a Boolean variant.
TIFException CompareValue(void* dest, const TPSTypeRec* destType, const void* a,
                          const TPSTypeRec* aType, const void* b, const TPSTypeRec* bType,
                          uint8_t op, const IPSClassHost* host = nullptr);

// Class values stored into 32-bit integers. A 64-bit host object address does not fit, so
// the integer receives a number standing for the object (0 for nil) and converting that
// number back gives the same object; a number never handed out converts to nil.
uint32_t ObjectToNumber(void* object);
void* NumberToObject(uint32_t number);

}  // namespace tarvo::executor
