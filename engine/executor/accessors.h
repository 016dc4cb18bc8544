// Typed access to values: host routines read their arguments and write their results through
// these, and the value operations read their operands with them.
//
// Every accessor takes the value's storage and its type record. A Pointer value is followed
// first; a Pointer without address or type, and a source the accessor does not accept, raise
// ETypeMismatch ("Type Mismatch", which the script sees as erException). Variant conversions
// may raise EVariantTypeCastError.
#pragma once

#include <cstdint>

#include "engine/executor/errors.h"
#include "engine/executor/pstext.h"
#include "engine/executor/typerec.h"
#include "engine/executor/valuelayout.h"

namespace tarvo::executor {

class TPSVariant;

// A value's storage together with its type.
struct TPSValueRef {
  void* Data;
  const TPSTypeRec* Type;
};

// Follows a Pointer value to what it refers to; any other value is returned as it is.
// Inline because every operand read starts here.
inline TPSValueRef Deref(const void* data, const TPSTypeRec* type) {
  if (type->BaseType != TPSBaseType::Pointer) return {const_cast<void*>(data), type};
  const auto& ptr = *static_cast<const TPSPointerValue*>(data);
  if (!ptr.Address || !ptr.Type) throw ETypeMismatch();
  return {ptr.Address, ptr.Type};
}

// The 1-, 2- and 4-byte integer kinds widened to 64 bits (unsigned ones zero-extended);
// false for any other kind. Never throws: the executor reads conditions and indexes with
// it, and the integer accessors start with it.
inline bool LoadSmallInteger(const void* p, TPSBaseType bt, int64_t& out) {
  switch (bt) {
    case TPSBaseType::U8:
      out = LoadAs<uint8_t>(p);
      return true;
    case TPSBaseType::S8:
      out = LoadAs<int8_t>(p);
      return true;
    case TPSBaseType::U16:
      out = LoadAs<uint16_t>(p);
      return true;
    case TPSBaseType::S16:
      out = LoadAs<int16_t>(p);
      return true;
    case TPSBaseType::U32:
      out = LoadAs<uint32_t>(p);
      return true;
    case TPSBaseType::S32:
      out = LoadAs<int32_t>(p);
      return true;
    default:
      return false;
  }
}

uint32_t ReadUInt32(const void* data, const TPSTypeRec* type);
int32_t ReadInt32(const void* data, const TPSTypeRec* type);
int64_t ReadInt64(const void* data, const TPSTypeRec* type);
long double ReadFloat(const void* data, const TPSTypeRec* type);
// In 1/10000 units.
int64_t ReadCurrency(const void* data, const TPSTypeRec* type);
PSString ReadText(const void* data, const TPSTypeRec* type);
PSWideString ReadWideText(const void* data, const TPSTypeRec* type);
PSWideString ReadUnicodeText(const void* data, const TPSTypeRec* type);
// Any value that has a variant form, as that variant (the conversion assignment uses).
TPSVariant ReadVariant(const void* data, const TPSTypeRec* type);

void WriteInt(void* data, const TPSTypeRec* type, int32_t value);
void WriteUInt(void* data, const TPSTypeRec* type, uint32_t value);
void WriteInt64(void* data, const TPSTypeRec* type, int64_t value);
void WriteFloat(void* data, const TPSTypeRec* type, long double value);
// [scaled] in 1/10000 units.
void WriteCurrency(void* data, const TPSTypeRec* type, int64_t scaled);
void WriteText(void* data, const TPSTypeRec* type, const PSString& value);
void WriteWideText(void* data, const TPSTypeRec* type, const PSWideString& value);
void WriteUnicodeText(void* data, const TPSTypeRec* type, const PSWideString& value);

// A float scaled to 1/10000 units, rounded half to even; outside the 64-bit range (and for
// NaN) the result is -2^63, the processor's "integer indefinite".
int64_t FloatToCurrency(long double scaled);

// Shared plain type records (not part of any container) for values the engine makes itself.
const TPSTypeRec* PlainType(TPSBaseType bt);

}  // namespace tarvo::executor
