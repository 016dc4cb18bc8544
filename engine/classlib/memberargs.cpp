// The adapters of memberargs.h that need no template: sets, PChar buffers and variants.
#include "engine/classlib/memberargs.h"

#include <cstring>

#include "engine/executor/valuemem.h"
#include "engine/executor/values.h"

namespace tarvo::classlib {

namespace {

// Expects a value already dereferenced; any type other than a set raises ETypeMismatch.
const executor::TPSTypeRec_Set& SetType(const TPSValueRef& d) {
  const auto* st = dynamic_cast<const executor::TPSTypeRec_Set*>(d.Type);
  if (st == nullptr) throw executor::ETypeMismatch();
  return *st;
}

}  // namespace

// Byte 0 holds the lowest bits: a set of elements 0 and 9 has the bytes 01 02 and gives 0x0201.
// Elements from 32 up are not read.
uint32_t ReadSetBits(const TPSValueRef& v) {
  TPSValueRef d = executor::Deref(v.Data, v.Type);
  const size_t bytes = std::min<size_t>(SetType(d).SetByteSize(), 4);
  uint32_t bits = 0;
  for (size_t i = 0; i < bytes; ++i)
    bits |= static_cast<uint32_t>(static_cast<const uint8_t*>(d.Data)[i]) << (8 * i);
  return bits;
}

void WriteSetBits(const TPSValueRef& v, uint32_t bits) {
  TPSValueRef d = executor::Deref(v.Data, v.Type);
  const executor::TPSTypeRec_Set& st = SetType(d);
  auto* out = static_cast<uint8_t*>(d.Data);
  // The whole set is cleared first, because the loop below writes four bytes at most and a larger
  // set would keep old elements.
  std::memset(out, 0, st.SetByteSize());
  // Elements past the set's own size are not part of it.
  if (st.SetBitSize < 32) bits &= (1u << st.SetBitSize) - 1;
  for (size_t i = 0; i < std::min<size_t>(st.SetByteSize(), 4); ++i)
    out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// A String is accepted as well as a PChar, as both are read as PSString; an empty text gives an
// empty buffer.
TPCharBuffer PCharBufferArg(const TPSValueRef& v) {
  TPSValueRef d = executor::Deref(v.Data, v.Type);
  if (d.Type->BaseType != executor::TPSBaseType::PChar &&
      d.Type->BaseType != executor::TPSBaseType::String)
    throw executor::ETypeMismatch();
  const auto& text = *static_cast<const executor::PSString*>(d.Data);
  if (text.empty()) return {};
  // The text's block, shared with the string the script made the PChar of.
  return {const_cast<char*>(text.data()), text.size()};
}

TArrayView ArrayArg(const TPSValueRef& v) {
  TPSValueRef d = executor::Deref(v.Data, v.Type);
  const auto* type = dynamic_cast<const executor::TPSTypeRec_Array*>(d.Type);
  if (type == nullptr) throw executor::ETypeMismatch();
  // A static array has its length in its type, a dynamic one in its data, so the static case is
  // tested first.
  if (const auto* fixed = dynamic_cast<const executor::TPSTypeRec_StaticArray*>(type))
    return {d.Data, type->ElementType, fixed->ElementCount};
  // Element 0 is asked for only when there is one.
  const size_t count = executor::DynArrayLength(d.Data);
  return {count ? executor::DynArrayElement(d.Data, type->ElementType, 0) : nullptr,
          type->ElementType, count};
}

executor::TPSVariant VariantArg(const TPSValueRef& v) {
  return executor::ReadVariant(v.Data, v.Type);
}

// AssignValue converts to the result's own type; any failure becomes ETypeMismatch.
void SetVariantResult(TPSValueRef result, const executor::TPSVariant& value) {
  TPSValueRef d = executor::Deref(result.Data, result.Type);
  if (executor::AssignValue(d.Data, d.Type, &value,
                            executor::PlainType(executor::TPSBaseType::Variant)) !=
      executor::TIFException::ErNoError)
    throw executor::ETypeMismatch();
}

}  // namespace tarvo::classlib
