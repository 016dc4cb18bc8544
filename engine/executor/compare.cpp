// The comparisons of COMPARE: dest := a op b, the rule chosen by the left operand's kind.
#include <cstring>
#include <limits>

#include "engine/executor/accessors.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/valuemem.h"
#include "engine/executor/values.h"
#include "engine/executor/variant.h"

namespace tarvo::executor {

namespace {

constexpr TIFException kOk = TIFException::ErNoError;
constexpr TIFException kMismatch = TIFException::ErTypeMismatch;

// Bytes of an Extended that carry its value; the rest of our native slot is padding.
constexpr size_t kExtendedValueBytes =
    std::numeric_limits<long double>::digits == 64 ? 10 : sizeof(long double);

// The outcome of a rule: a truth value, or the code of the failure.
struct Outcome {
  TIFException code = kOk;
  // Means something only while code is kOk; CompareValue stores it in no other case.
  bool value = false;
};

Outcome Fail(TIFException code = kMismatch) {
  return {code, false};
}
Outcome Truth(bool value) {
  return {kOk, value};
}

// One of the six ordering operators applied to an ordered pair.
template <class T>
Outcome Ordered(const T& a, const T& b, uint8_t op) {
  // With a NaN operand every case is false except NotEqual, as usual for floating point. Any
  // operator outside the six becomes a type mismatch.
  switch (static_cast<TPSCompareOp>(op)) {
    case TPSCompareOp::GreaterEqual:
      return Truth(a >= b);
    case TPSCompareOp::LessEqual:
      return Truth(a <= b);
    case TPSCompareOp::Greater:
      return Truth(a > b);
    case TPSCompareOp::Less:
      return Truth(a < b);
    case TPSCompareOp::NotEqual:
      return Truth(a != b);
    case TPSCompareOp::Equal:
      return Truth(a == b);
    default:
      return Fail();
  }
}

bool IsEqualityOp(uint8_t op) {
  return op == static_cast<uint8_t>(TPSCompareOp::NotEqual) ||
         op == static_cast<uint8_t>(TPSCompareOp::Equal);
}

// For kinds that have no order: operators such as Less fail with a mismatch instead of giving an
// arbitrary answer.
Outcome Equality(bool equal, uint8_t op) {
  if (!IsEqualityOp(op)) return Fail();
  return Truth(op == static_cast<uint8_t>(TPSCompareOp::Equal) ? equal : !equal);
}

// Byte-wise equality of two values' storage: texts, arrays and interfaces compare as
// references, never by content.
bool SameStorage(const void* a, const void* b, const TPSTypeRec* type) {
  // Because the test is on bits, a floating-point field holding 0.0 differs from one holding -0.0
  // here, although Ordered treats the two as equal.
  switch (type->BaseType) {
    case TPSBaseType::Record: {
      const auto* rec = static_cast<const TPSTypeRec_Record*>(type);
      for (size_t i = 0; i < rec->Fields.size(); ++i) {
        // Goes field by field, because padding between fields may hold different bytes in two
        // records whose fields are all equal.
        uint64_t at = rec->NativeOffsets[i];
        if (!SameStorage(static_cast<const char*>(a) + at, static_cast<const char*>(b) + at,
                         rec->Fields[i]))
          return false;
      }
      return true;
    }
    case TPSBaseType::StaticArray: {
      const auto* arr = static_cast<const TPSTypeRec_StaticArray*>(type);
      uint64_t step = arr->ElementType->NativeSize;
      for (uint32_t i = 0; i < arr->ElementCount; ++i)
        if (!SameStorage(static_cast<const char*>(a) + i * step,
                         static_cast<const char*>(b) + i * step, arr->ElementType))
          return false;
      return true;
    }
    case TPSBaseType::Extended:
      // An 80-bit extended has 10 value bytes in a larger slot; comparing the whole slot would
      // include undefined padding.
      return std::memcmp(a, b, kExtendedValueBytes) == 0;
    case TPSBaseType::Variant:
      return static_cast<const TPSVariant*>(a)->SameBits(*static_cast<const TPSVariant*>(b));
    case TPSBaseType::Pointer: {
      auto pa = LoadAs<TPSPointerValue>(a);
      auto pb = LoadAs<TPSPointerValue>(b);
      return pa.Address == pb.Address && pa.Type == pb.Type && pa.OwnsCopy == pb.OwnsCopy;
    }
    case TPSBaseType::ProcPtr: {
      auto pa = LoadAs<TPSProcPtrValue>(a);
      auto pb = LoadAs<TPSProcPtrValue>(b);
      return pa.ProcNo == pb.ProcNo && pa.Code == pb.Code && pa.Object == pb.Object;
    }
    default:
      return std::memcmp(a, b, type->NativeSize) == 0;
  }
}

Outcome CompareSets(const void* a, const TPSTypeRec* aType, const void* b, const TPSTypeRec* bType,
                    uint8_t op) {
  // Both sides must share the same type record, which also guarantees that one byte count fits
  // both.
  if (aType != bType) return Fail();
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  uint32_t bytes = static_cast<const TPSTypeRec_Set*>(aType)->SetByteSize();
  switch (static_cast<TPSCompareOp>(op)) {
    case TPSCompareOp::GreaterEqual:
    case TPSCompareOp::LessEqual: {
      bool superset = op == static_cast<uint8_t>(TPSCompareOp::GreaterEqual);
      for (uint32_t i = 0; i < bytes; ++i) {
        // a >= b asks whether every member of b is in a, and a <= b the reverse. With a = 0110 and
        // b = 0010, >= gives 0010 & 0110 = 0010, which equals inner, so it holds; <= gives 0010
        // against an inner of 0110, so it is false.
        uint8_t inner = superset ? y[i] : x[i];
        uint8_t outer = superset ? x[i] : y[i];
        if ((inner & outer) != inner) return Truth(false);
      }
      return Truth(true);
    }
    default:
      // Greater and Less arrive here too and fail as mismatches; there is no test for a proper
      // subset.
      return Equality(std::memcmp(x, y, bytes) == 0, op);
  }
}

Outcome CompareProcPtrs(const void* a, const void* b, const TPSTypeRec* bType, uint8_t op) {
  if (bType->BaseType != TPSBaseType::ProcPtr) return Fail();
  auto pa = LoadAs<TPSProcPtrValue>(a);
  auto pb = LoadAs<TPSProcPtrValue>(b);
  bool equal = pa.ProcNo == pb.ProcNo && (pa.ProcNo != 0 || pa.Object == pb.Object);
  return Equality(equal, op);
}

Outcome CompareVariants(const void* a, const void* b, const TPSTypeRec* bType, uint8_t op) {
  const auto& left = *static_cast<const TPSVariant*>(a);
  TPSVariant right = ReadVariant(b, bType);
  if (IsEqualityOp(op)) return Equality(VariantEquals(left, right), op);
  // The relation is held against Equal as a number, so Less is true when it lies below Equal. The
  // numbering of TPSVarRelation is therefore part of this rule.
  return Ordered(static_cast<int>(VariantCompare(left, right)),
                 static_cast<int>(TPSVarRelation::Equal), op);
}

// "in": a set bit named by the left value, or a variant equal to it in an array of variants.
Outcome Membership(const void* a, const TPSTypeRec* aType, const void* b, const TPSTypeRec* bType) {
  if (bType->BaseType == TPSBaseType::Set) {
    uint32_t bit = ReadUInt32(a, aType);
    // Checked before the byte is read, since a larger number would index past the set. It is
    // reported as a range error, not as "not a member". A valid 10 tests bit 2 of byte 1.
    if (bit >= static_cast<const TPSTypeRec_Set*>(bType)->SetBitSize)
      return Fail(TIFException::erOutofRecordRange);
    return Truth((static_cast<const uint8_t*>(b)[bit / 8] >> (bit % 8)) & 1);
  }
  if (bType->BaseType != TPSBaseType::Array) return Fail();
  const TPSTypeRec* element = static_cast<const TPSTypeRec_Array*>(bType)->ElementType;
  if (element->BaseType != TPSBaseType::Variant) return Fail();
  // The wanted value is converted once, so it may be of another type than the elements, which must
  // be variants. An empty array gives false.
  TPSVariant wanted = ReadVariant(a, aType);
  size_t count = DynArrayLength(b);
  for (size_t i = 0; i < count; ++i)
    if (VariantEquals(*static_cast<const TPSVariant*>(DynArrayElement(b, element, i)), wanted))
      return Truth(true);
  return Truth(false);
}

// "is": the left object against the class type whose number the right operand holds.
Outcome TypeTest(const void* a, const TPSTypeRec* aType, const void* b, const TPSTypeRec* bType,
                 const IPSClassHost* host) {
  if (aType->BaseType != TPSBaseType::Class || bType->BaseType != TPSBaseType::U32 || !host)
    return Fail();
  const TPSTypeRec* target = host->TypeByNumber(LoadAs<uint32_t>(b));
  if (!target || target->BaseType != TPSBaseType::Class) return Fail();
  void* object = LoadAs<void*>(a);
  // A nil object is an instance of nothing and gives false without an error. The test also
  // protects IsInstanceOf, which dereferences the object.
  return Truth(object && host->IsInstanceOf(object, *static_cast<const TPSTypeRec_Class*>(target)));
}

bool IsTextKind(TPSBaseType bt) {
  return bt == TPSBaseType::String || bt == TPSBaseType::PChar;
}

Outcome Compare(const void* a, const TPSTypeRec* aType, const void* b, const TPSTypeRec* bType,
                uint8_t op, const IPSClassHost* host) {
  // "in" and "is" are handled first, because they have their own rules for the right operand.
  if (op == static_cast<uint8_t>(TPSCompareOp::In)) return Membership(a, aType, b, bType);
  if (op == static_cast<uint8_t>(TPSCompareOp::Is)) return TypeTest(a, aType, b, bType, host);
  // The right operand is read as the left one's kind, so swapping the operands can change the
  // rule: S32 against S64 reads both as 32 bits, S64 against S32 reads both as 64.
  switch (aType->BaseType) {
    case TPSBaseType::U8:
      // A byte against String or PChar is compared as text; against any other kind, Char included,
      // it is compared as a number.
      if (IsTextKind(bType->BaseType))
        return Ordered(ReadText(a, aType).view(), ReadText(b, bType).view(), op);
      return Ordered(ReadUInt32(a, aType), ReadUInt32(b, bType), op);
    case TPSBaseType::U16:
    case TPSBaseType::U32:
      return Ordered(ReadUInt32(a, aType), ReadUInt32(b, bType), op);
    case TPSBaseType::S8:
    case TPSBaseType::S16:
    case TPSBaseType::S32:
      return Ordered(ReadInt32(a, aType), ReadInt32(b, bType), op);
    case TPSBaseType::Single:
    case TPSBaseType::Double:
    case TPSBaseType::Extended:
      return Ordered(ReadFloat(a, aType), ReadFloat(b, bType), op);
    case TPSBaseType::S64:
      return Ordered(ReadInt64(a, aType), ReadInt64(b, bType), op);
    case TPSBaseType::Currency:
      return Ordered(ReadCurrency(a, aType), ReadCurrency(b, bType), op);
    case TPSBaseType::String:
    case TPSBaseType::PChar:
    case TPSBaseType::Char:
      return Ordered(ReadText(a, aType).view(), ReadText(b, bType).view(), op);
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
    case TPSBaseType::WideChar:
      return Ordered(ReadWideText(a, aType).view(), ReadWideText(b, bType).view(), op);
    case TPSBaseType::Variant:
      return CompareVariants(a, b, bType, op);
    case TPSBaseType::Set:
      return CompareSets(a, aType, b, bType, op);
    case TPSBaseType::Record:
      if (aType != bType) return Fail();
      return Equality(SameStorage(a, b, aType), op);
    case TPSBaseType::Class:
    case TPSBaseType::Interface:
      // nil is the constant 0 of an unsigned type.
      if (bType->BaseType == TPSBaseType::U32 && ReadUInt32(b, bType) == 0)
        return Equality(LoadAs<void*>(a) == nullptr, op);
      // Must follow the nil test, because a U32 zero would fail this check.
      if (bType->BaseType != aType->BaseType) return Fail();
      // Class values are compared as handles without being resolved, so comparing a reference to a
      // freed object raises nothing.
      return Equality(LoadAs<void*>(a) == LoadAs<void*>(b), op);
    case TPSBaseType::ProcPtr:
      return CompareProcPtrs(a, b, bType, op);
    default:
      return Fail();
  }
}

bool IsResultKind(TPSBaseType bt) {
  return IsSmallIntBaseType(bt) || bt == TPSBaseType::Variant;
}

void StoreResult(void* dest, TPSBaseType bt, bool value) {
  switch (bt) {
    case TPSBaseType::U8:
    case TPSBaseType::S8:
      *static_cast<uint8_t*>(dest) = value;
      break;
    case TPSBaseType::U16:
    case TPSBaseType::S16: {
      uint16_t v = value;
      // Copying with memcpy makes no demand on the alignment of dest.
      std::memcpy(dest, &v, sizeof v);
      break;
    }
    case TPSBaseType::U32:
    case TPSBaseType::S32: {
      uint32_t v = value;
      std::memcpy(dest, &v, sizeof v);
      break;
    }
    // IsResultKind has let only small integers and Variant through, so what remains is a Variant.
    // It is assigned to, so dest must already hold a live variant.
    default:
      *static_cast<TPSVariant*>(dest) = TPSVariant::FromBool(value);
      break;
  }
}

}  // namespace

TIFException CompareValue(void* dest, const TPSTypeRec* destType, const void* a,
                          const TPSTypeRec* aType, const void* b, const TPSTypeRec* bType,
                          uint8_t op, const IPSClassHost* host) {
  // Checked before any operand is read. On every failure dest keeps its old value.
  if (!IsResultKind(destType->BaseType)) return kMismatch;
  // Loop conditions compare 32-bit integers; take them without the general reads.
  if (aType->BaseType == TPSBaseType::S32 && bType->BaseType == TPSBaseType::S32 &&
      op <= static_cast<uint8_t>(TPSCompareOp::Equal)) {
    // The outcome's code is not looked at, because the bound on op is meant to admit just the six
    // ordering operators. That relies on none of them being numbered above Equal, and on "in" and
    // "is" lying beyond it.
    StoreResult(dest, destType->BaseType,
                Ordered(LoadAs<int32_t>(a), LoadAs<int32_t>(b), op).value);
    return kOk;
  }
  // The short path above looks at the types as given, so a 32-bit integer behind a Pointer comes
  // through here and gets the same answer.
  TPSValueRef left = Deref(a, aType);
  TPSValueRef right = Deref(b, bType);
  Outcome outcome = Compare(left.Data, left.Type, right.Data, right.Type, op, host);
  // The result is stored only after both operands have been read, so dest may be the same variable
  // as one of them.
  if (outcome.code == kOk) StoreResult(dest, destType->BaseType, outcome.value);
  return outcome.code;
}

}  // namespace tarvo::executor
