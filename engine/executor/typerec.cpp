// Run-time type records: construction, observable and native sizes, exported names and
// attributes.
#include "engine/executor/typerec.h"

#include <algorithm>
#include <utility>

#include "engine/executor/pshelpers.h"
#include "engine/executor/pstext.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/valuemem.h"
#include "engine/executor/variant.h"

namespace tarvo::executor {

namespace {

// The pair starts a type's layout: kinds that PlainNativeShape cannot size get {0, 1}, which their
// own constructors replace through SetSizes.
struct NativeShape {
  uint64_t size;
  uint32_t align;
};

template <class T>
constexpr NativeShape ShapeOf() {
  return {sizeof(T), alignof(T)};
}

// Our layout of the kinds whose size does not depend on the type's own data.
NativeShape PlainNativeShape(TPSBaseType bt) {
  switch (bt) {
    case TPSBaseType::U8:
    case TPSBaseType::S8:
    case TPSBaseType::Char:
      return ShapeOf<uint8_t>();
    case TPSBaseType::U16:
    case TPSBaseType::S16:
    case TPSBaseType::WideChar:
      return ShapeOf<uint16_t>();
    case TPSBaseType::U32:
    case TPSBaseType::S32:
      return ShapeOf<uint32_t>();
    case TPSBaseType::Single:
      return ShapeOf<float>();
    case TPSBaseType::Double:
      return ShapeOf<double>();
    case TPSBaseType::Extended:
      return ShapeOf<long double>();
    case TPSBaseType::S64:
    case TPSBaseType::Currency:
      return ShapeOf<int64_t>();
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      return ShapeOf<PSString>();
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      return ShapeOf<PSWideString>();
    // A dynamic array takes one pointer in its holder whatever its element type, so the element
    // type plays no part here.
    case TPSBaseType::Array:
    case TPSBaseType::Class:
    case TPSBaseType::Interface:
      return ShapeOf<void*>();
    case TPSBaseType::Pointer:
      return ShapeOf<TPSPointerValue>();
    case TPSBaseType::ProcPtr:
      return ShapeOf<TPSProcPtrValue>();
    case TPSBaseType::ReturnAddress:
      return ShapeOf<TPSReturnAddress>();
    case TPSBaseType::Variant:
      return ShapeOf<TPSVariant>();
    // Record, StaticArray and Set land here, because their size depends on fields, element count
    // or bit count.
    default:
      return {0, 1};
  }
}

// Plain kinds whose values hold something to release. PChar keeps its text alive through a
// counted reference, so that the address it hands out cannot outlive the text.
bool PlainNeedsFinalize(TPSBaseType bt) {
  // Class is left out although its value is a pointer too: releasing a value does not touch the
  // host object. Record and StaticArray also start as false and take the answer from their parts.
  switch (bt) {
    case TPSBaseType::String:
    case TPSBaseType::PChar:
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
    case TPSBaseType::Array:
    case TPSBaseType::Pointer:
    case TPSBaseType::Variant:
    case TPSBaseType::Interface:
      return true;
    default:
      return false;
  }
}

// The sum is formed before it is capped, so both operands must be far below 2^64; sizes already
// capped at 2^40 add up to 2^41 at most.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
  return std::min(a + b, kTypeSizeLimit);
}

uint64_t SaturatingMul(uint64_t a, uint64_t b) {
  // Dividing first finds the overflow before the product could wrap: for a = 2^20 and b = 2^21 the
  // quotient is 2^20, b exceeds it, and the limit is returned. The zero test keeps the division
  // defined.
  if (a != 0 && b > kTypeSizeLimit / a) return kTypeSizeLimit;
  return std::min(a * b, kTypeSizeLimit);
}

uint64_t AlignUp(uint64_t offset, uint32_t align) {
  // Offset 5 with align 4 gets 3 bytes of padding and becomes 8; the outer remainder turns a
  // padding of 4 into 0, so offset 8 stays 8. The alignment must not be zero.
  return SaturatingAdd(offset, (align - offset % align) % align);
}

}  // namespace

TPSOwnedValue::TPSOwnedValue(const TPSTypeRec* type) : type_(type), data_(AllocateValue(type)) {}

TPSOwnedValue::~TPSOwnedValue() {
  // Releasing the value reads its type, so the type record must outlive this object.
  FreeValue(data_, type_);
}

// The hash is taken from the member, since the parameter has been moved from by then; this relies
// on typeName_ being declared before typeNameHash_.
TPSRuntimeAttribute::TPSRuntimeAttribute(std::string typeName)
    : typeName_(std::move(typeName)), typeNameHash_(MakeHash(typeName_)) {}

void* TPSRuntimeAttribute::AddValue(const TPSTypeRec* type) {
  // Each value has its own heap block, so storage handed out earlier stays valid when the vector
  // grows.
  values_.push_back(std::make_unique<TPSOwnedValue>(type));
  return values_.back()->Data();
}

void TPSRuntimeAttribute::DeleteLastValue() {
  // Destroying the entry frees its storage, so the pointer AddValue returned for it is dead
  // afterwards.
  if (!values_.empty()) values_.pop_back();
}

TPSRuntimeAttribute& TPSRuntimeAttributes::Add(std::string typeName) {
  // Names are not checked for duplicates: a second attribute of the same name is kept, but
  // FindAttribute keeps returning the first.
  items_.push_back(std::make_unique<TPSRuntimeAttribute>(std::move(typeName)));
  return *items_.back();
}

const TPSRuntimeAttribute* TPSRuntimeAttributes::FindAttribute(std::string_view typeName) const {
  std::string upper = FastUppercase(typeName);
  for (const auto& item : items_)
    if (FastUppercase(item->AttribType()) == upper) return item.get();
  return nullptr;
}

TPSTypeRec::TPSTypeRec(TPSBaseType baseType) : BaseType(baseType) {
  NativeShape shape = PlainNativeShape(baseType);
  // For a Record, StaticArray or Set these sizes are provisional, and the derived constructor
  // calls SetSizes again.
  SetSizes(BaseStorageSize(baseType), shape.size, shape.align);
  NeedsFinalize = PlainNeedsFinalize(baseType);
}

void TPSTypeRec::SetExportName(std::string name) {
  PublicName = std::move(name);
  PublicNameHash = MakeHash(PublicName);
}

void TPSTypeRec::SetSizes(uint64_t storageSize, uint64_t nativeSize, uint32_t nativeAlign) {
  StorageSize = storageSize;
  NativeSize = nativeSize;
  NativeAlign = nativeAlign;
  // Rounds up to a multiple of 16: 0 and 16 give 16, 17 gives 32. The minimum of one byte gives
  // even an empty value a slot of its own, which the stack needs to find the value below its top
  // when popping.
  SlotSize = ((nativeSize > 1 ? nativeSize : 1) + kSlotAlign - 1) & ~(kSlotAlign - 1);
}

TPSTypeRec_Record::TPSTypeRec_Record(std::vector<const TPSTypeRec*> fields)
    : TPSTypeRec(TPSBaseType::Record), Fields(std::move(fields)) {
  uint64_t storage = 0;
  uint64_t native = 0;
  uint32_t align = 1;
  Offsets.reserve(Fields.size());
  NativeOffsets.reserve(Fields.size());
  for (const TPSTypeRec* field : Fields) {
    Offsets.push_back(storage);
    storage = SaturatingAdd(storage, field->StorageSize);
    // The offset is aligned before it is recorded and the size added after. Fields U8, U32, U8
    // land at 0, 4 and 8 and end at 9, which the final rounding to align 4 makes 12.
    native = AlignUp(native, field->NativeAlign);
    NativeOffsets.push_back(native);
    native = SaturatingAdd(native, field->NativeSize);
    align = std::max(align, field->NativeAlign);
    NeedsFinalize = NeedsFinalize || field->NeedsFinalize;
  }
  // Rounded up so that records stay aligned inside arrays of them.
  SetSizes(storage, AlignUp(native, align), align);
}

TPSTypeRec_Array::TPSTypeRec_Array(const TPSTypeRec* elementType)
    : TPSTypeRec(TPSBaseType::Array), ElementType(elementType) {}

TPSTypeRec_Array::TPSTypeRec_Array(TPSBaseType baseType, const TPSTypeRec* elementType)
    : TPSTypeRec(baseType), ElementType(elementType) {}

TPSTypeRec_StaticArray::TPSTypeRec_StaticArray(const TPSTypeRec* elementType, uint32_t elementCount,
                                               int32_t lowBound)
    : TPSTypeRec_Array(TPSBaseType::StaticArray, elementType),
      ElementCount(elementCount),
      LowBound(lowBound) {
  // No padding is added between elements, as an element's NativeSize is already a multiple of its
  // alignment.
  SetSizes(SaturatingMul(elementType->StorageSize, elementCount),
           SaturatingMul(elementType->NativeSize, elementCount), elementType->NativeAlign);
  NeedsFinalize = elementCount > 0 && elementType->NeedsFinalize;
}

TPSTypeRec_Set::TPSTypeRec_Set(uint32_t bitSize)
    : TPSTypeRec(TPSBaseType::Set), SetBitSize(bitSize) {
  // Whole bytes are taken: 9 bits give (9 + 7) / 8 = 2.
  SetSizes(SetByteSize(), SetByteSize(), 1);
}

TPSTypeRec_ProcPtr::TPSTypeRec_ProcPtr(std::string procDecl)
    : TPSTypeRec(TPSBaseType::ProcPtr), ProcDecl(std::move(procDecl)) {}

TPSTypeRec_Class::TPSTypeRec_Class(std::string className)
    : TPSTypeRec(TPSBaseType::Class), ClassName(std::move(className)) {}

TPSTypeRec_Interface::TPSTypeRec_Interface(const TPSGuid& typeGuid)
    : TPSTypeRec(TPSBaseType::Interface), TypeGuid(typeGuid) {}

}  // namespace tarvo::executor
