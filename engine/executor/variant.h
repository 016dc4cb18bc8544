// The engine's own variant type: a 16-byte tagged value with the conversions, arithmetic and
// comparisons a Pascal programmer expects of variants.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/executor/errors.h"
#include "engine/executor/pstext.h"
#include "engine/executor/scriptmemory.h"

namespace tarvo::executor {

class IPSInterface;

// The kind tag; the numbers are the TVarType constants scripts see through VarType.
enum class TPSVarType : uint16_t {
  Empty = 0,
  Null = 1,
  SmallInt = 2,
  Integer = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  OleStr = 8,  // 16-bit text
  Dispatch = 9,
  Boolean = 11,
  Unknown = 13,
  ShortInt = 16,
  Byte = 17,
  Word = 18,
  LongWord = 19,
  Int64 = 20,
  String = 256,       // 8-bit text
  Array = 8192 | 12,  // a variant array of variants
};

// Raised when a variant cannot be converted to the kind asked for.
class EVariantTypeCastError : public Exception {
 public:
  EVariantTypeCastError(TPSVarType from, std::string_view to);
};
// Raised for an operation variants of these kinds do not support.
class EVariantInvalidOpError : public Exception {
 public:
  EVariantInvalidOpError() : Exception("Invalid variant operation") {}
};

class TPSVariant;

// The items of a variant array and the index of the first one. Scripts make these grow, so
// the items, like the array itself, live in script memory.
struct TPSVariantArray {
  std::vector<TPSVariant, ScriptMemoryAllocator<TPSVariant>> Items;
  int32_t LowBound = 0;
};

// All-zero bytes are a valid unassigned variant, so zero-filled storage needs no constructor
// call; copying a variant copies texts by reference, adds an interface reference and copies
// a variant array's items.
class TPSVariant {
 public:
  TPSVariant() = default;
  TPSVariant(const TPSVariant& other) { CopyFrom(other); }
  TPSVariant(TPSVariant&& other) noexcept;
  TPSVariant& operator=(const TPSVariant& other);
  TPSVariant& operator=(TPSVariant&& other) noexcept;
  ~TPSVariant() { Clear(); }

  static TPSVariant Null();
  static TPSVariant FromInt(int32_t v, TPSVarType kind = TPSVarType::Integer);
  static TPSVariant FromUInt32(uint32_t v);
  static TPSVariant FromInt64(int64_t v);
  static TPSVariant FromSingle(float v);
  static TPSVariant FromDouble(double v);
  // [scaled] counts 1/10000 units.
  static TPSVariant FromCurrency(int64_t scaled);
  static TPSVariant FromBool(bool v);
  static TPSVariant FromString(PSString v);
  static TPSVariant FromWide(PSWideString v);
  // Adds a reference to [intf] (which may be nullptr); [dispatch] selects Dispatch over Unknown.
  static TPSVariant FromInterface(IPSInterface* intf, bool dispatch);
  static TPSVariant FromArray(TPSVariantArray items);

  TPSVarType VType() const { return vtype_; }
  bool IsEmpty() const { return vtype_ == TPSVarType::Empty; }
  bool IsNull() const { return vtype_ == TPSVarType::Null; }
  bool IsText() const { return vtype_ == TPSVarType::String || vtype_ == TPSVarType::OleStr; }
  bool IsInteger() const;
  bool IsFloat() const { return vtype_ == TPSVarType::Single || vtype_ == TPSVarType::Double; }
  void Clear();
  // Same kind and same payload bits: texts, interfaces and arrays as references.
  bool SameBits(const TPSVariant& other) const {
    return vtype_ == other.vtype_ && payload_.i == other.payload_.i;
  }

  // Raw payloads; only meaningful for the matching kind.
  PSString AsString() const { return PSString::ShareHandle(payload_.p); }
  PSWideString AsWide() const { return PSWideString::ShareHandle(payload_.p); }
  IPSInterface* AsInterface() const { return static_cast<IPSInterface*>(payload_.p); }
  const TPSVariantArray* AsArray() const { return static_cast<TPSVariantArray*>(payload_.p); }
  TPSVariantArray* MutableArray() { return static_cast<TPSVariantArray*>(payload_.p); }

  // Conversions. Empty converts to 0, False or the empty text; Null and kinds without a
  // meaning for the target raise EVariantTypeCastError.
  int64_t ToInt64() const;
  int32_t ToInt32() const { return static_cast<int32_t>(ToInt64()); }
  uint32_t ToUInt32() const { return static_cast<uint32_t>(ToInt64()); }
  long double ToExtended() const;
  int64_t ToCurrency() const;
  bool ToBool() const;
  PSString ToString() const;
  PSWideString ToWide() const;

 private:
  union Payload {
    int64_t i;
    double d;
    float f;
    void* p;
  };
  void CopyFrom(const TPSVariant& other);
  // Makes the numeric/boolean kind [kind] with payload [i] (an int64 image of the value).
  static TPSVariant Make(TPSVarType kind, Payload payload);

  TPSVarType vtype_ = TPSVarType::Empty;
  Payload payload_{};
};

static_assert(sizeof(TPSVariant) == 16, "a variant fills a 16-byte slot on 64-bit hosts");

// The variant name of a kind, as conversion errors show it.
std::string_view VarTypeName(TPSVarType kind);

// left := left op right for the arithmetic codes 0 "+" .. 9 "XOR" (the CALC numbering).
// Null in either operand gives Null; texts concatenate under "+" and otherwise convert to
// numbers; integer kinds give integer results (Int64 once a 32-bit result would not fit),
// "/" divides whole numbers when both operands are integers and reals otherwise.
// Raises EDivByZero/EZeroDivide, EVariantTypeCastError or EVariantInvalidOpError.
void VariantBinaryOp(TPSVariant& left, const TPSVariant& right, uint8_t op);
void VariantNegate(TPSVariant& v);
// Bitwise complement of integers, logical not of Booleans.
void VariantNot(TPSVariant& v);

// The relation of two variants. Null equals only Null and orders before everything else;
// texts compare ordinally; a text and a number compare as numbers. Interfaces and arrays have
// no order (EVariantInvalidOpError) but VariantEquals tells whether they are the same one;
// VariantEquals also takes a text that reads as no number as unequal to every number.
enum class TPSVarRelation { Less, Equal, Greater };
TPSVarRelation VariantCompare(const TPSVariant& a, const TPSVariant& b);
bool VariantEquals(const TPSVariant& a, const TPSVariant& b);

}  // namespace tarvo::executor
