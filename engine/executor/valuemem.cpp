// Initialising, releasing and deep-copying values, and dynamic array blocks.
#include "engine/executor/valuemem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "engine/executor/errors.h"
#include "engine/executor/pstext.h"
#include "engine/executor/scriptmemory.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/variant.h"

namespace tarvo::executor {

namespace {

// Header of a dynamic array block; the elements follow it. Sixteen bytes keep the elements
// as aligned as the allocator's blocks, which suits every element kind.
using ArrayHeader = DynArrayHeader;
static_assert(sizeof(ArrayHeader) == 16);
// The header's sixteen bytes keep elements aligned only while the block itself starts on such a
// boundary, so a platform with a weaker maximum alignment is refused at build time.
static_assert(alignof(std::max_align_t) >= 16);

// Gives back the slot inside the Array value itself, not a copy of the pointer, so callers can
// swap in another block or nullptr through it.
ArrayHeader*& BlockOf(void* array) {
  return *static_cast<ArrayHeader**>(array);
}
ArrayHeader* BlockOf(const void* array) {
  return *static_cast<ArrayHeader* const*>(array);
}
char* Elements(ArrayHeader* block) {
  return reinterpret_cast<char*>(block + 1);
}

template <class T>
T& As(void* p) {
  return *static_cast<T*>(p);
}
template <class T>
const T& As(const void* p) {
  return *static_cast<const T*>(p);
}

// Size of a block of [length] elements; raises std::bad_alloc past what a value may span.
size_t ArrayBytes(const TPSTypeRec* elementType, uint64_t length) {
  // The limit is divided instead of multiplying the length, so the test itself cannot overflow,
  // and an element size of 0 skips the division. Three elements of 8 bytes give 16 + 24 = 40.
  uint64_t elementSize = elementType->NativeSize;
  if (elementSize != 0 && length > (kTypeSizeLimit - sizeof(ArrayHeader)) / elementSize)
    throw std::bad_alloc();
  return sizeof(ArrayHeader) + static_cast<size_t>(elementSize * length);
}

// A new block of [length] initialised elements with one reference.
ArrayHeader* AllocateArray(const TPSTypeRec* elementType, uint64_t length) {
  // Asking for zeroed memory is what initialises the elements, since zero bytes are the initial
  // value of every kind.
  auto* block = static_cast<ArrayHeader*>(TakeScriptMemory(ArrayBytes(elementType, length), true));
  block->RefCount = 1;
  block->Length = length;
  return block;
}

// Resizes a block nobody else holds in place. Values never point into themselves, so moving
// the elements with the block is safe.
void ResizeUnique(ArrayHeader*& block, const TPSTypeRec* elementType, uint64_t length) {
  uint64_t elementSize = elementType->NativeSize;
  // Both sizes are worked out before anything changes, so a length that is too large throws while
  // the array is still whole.
  size_t bytes = ArrayBytes(elementType, length);
  uint64_t old = block->Length;
  size_t oldBytes = ArrayBytes(elementType, old);
  // The cut elements are released while they still lie in the block; after the resize their memory
  // may be gone.
  if (length < old && elementType->NeedsFinalize)
    FinalizeValues(Elements(block) + length * elementSize, elementType, old - length);
  // Lowered before the resize, so that if the resize throws, Length does not count elements
  // already released.
  block->Length = std::min(old, length);
  // The parameter refers to the slot in the Array value, so a block that moved is found again at
  // once. Growing from 2 to 5 elements of 8 bytes then zeroes 24 bytes at offset 16.
  block = static_cast<ArrayHeader*>(ResizeScriptMemory(block, oldBytes, bytes));
  if (length > old)
    std::memset(Elements(block) + old * elementSize, 0, (length - old) * elementSize);
  block->Length = length;
}

// Drops one reference; a null block is the empty array and holds nothing. The last holder
// finalises the elements first and then gives the memory back, with a size recomputed from Length,
// which must therefore still match the block.
void ReleaseArray(ArrayHeader* block, const TPSTypeRec* elementType) {
  if (!block || --block->RefCount != 0) return;
  if (elementType->NeedsFinalize) FinalizeValues(Elements(block), elementType, block->Length);
  GiveScriptMemory(block, ArrayBytes(elementType, block->Length));
}

// A heap value takes at least one byte, so that its address is its own.
size_t ValueBytes(const TPSTypeRec* type) {
  // Taking and giving back a value both go through this size, so the two agree; a type of size 0
  // gives 1.
  return std::max<size_t>(1, static_cast<size_t>(type->NativeSize));
}

const TPSTypeRec* ElementTypeOf(const TPSTypeRec* arrayType) {
  return static_cast<const TPSTypeRec_Array*>(arrayType)->ElementType;
}

// Releases one value and leaves it in its initial state, so finalising it again does nothing.
// Nested contents are reached by recursion: directly for record fields, through FinalizeValues for
// static arrays and through FreeValue for owned copies.
void FinalizeOne(void* data, const TPSTypeRec* type) {
  switch (type->BaseType) {
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      As<PSString>(data).Clear();
      break;
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      As<PSWideString>(data).Clear();
      break;
    case TPSBaseType::Variant:
      As<TPSVariant>(data).Clear();
      break;
    case TPSBaseType::Interface: {
      IPSInterface*& intf = As<IPSInterface*>(data);
      // The slot is cleared before Release runs, so code reached from Release finds nil there and
      // cannot release the same reference twice.
      if (intf) std::exchange(intf, nullptr)->Release();
      break;
    }
    case TPSBaseType::Array:
      ReleaseArray(std::exchange(BlockOf(data), nullptr), ElementTypeOf(type));
      break;
    case TPSBaseType::Pointer: {
      auto& ptr = As<TPSPointerValue>(data);
      // A pointer that only refers to a value leaves it alone; an owned copy is freed with the
      // type recorded beside it.
      if (ptr.OwnsCopy && ptr.Address) FreeValue(ptr.Address, ptr.Type);
      ptr = TPSPointerValue{};
      break;
    }
    case TPSBaseType::Record: {
      const auto* rec = static_cast<const TPSTypeRec_Record*>(type);
      for (size_t i = 0; i < rec->Fields.size(); ++i)
        if (rec->Fields[i]->NeedsFinalize)
          FinalizeOne(static_cast<char*>(data) + rec->NativeOffsets[i], rec->Fields[i]);
      break;
    }
    case TPSBaseType::StaticArray: {
      const auto* arr = static_cast<const TPSTypeRec_StaticArray*>(type);
      FinalizeValues(data, arr->ElementType, arr->ElementCount);
      break;
    }
    default:
      break;
  }
}

// Copies one value onto an initialised one, so each case must also let go of what the destination
// held. False means that the type, or something inside it, has no copy rule.
bool CopyOne(void* dest, const void* src, const TPSTypeRec* type) {
  switch (type->BaseType) {
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      As<PSString>(dest) = As<PSString>(src);
      return true;
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      As<PSWideString>(dest) = As<PSWideString>(src);
      return true;
    case TPSBaseType::Variant:
      As<TPSVariant>(dest) = As<TPSVariant>(src);
      return true;
    case TPSBaseType::Interface: {
      IPSInterface* fresh = As<IPSInterface*>(src);
      // The new reference is added before the old one is dropped. If both slots hold the same
      // object, its count goes from 2 to 3 and back to 2 without coming near 0.
      if (fresh) fresh->AddRef();
      IPSInterface* old = std::exchange(As<IPSInterface*>(dest), fresh);
      if (old) old->Release();
      return true;
    }
    case TPSBaseType::Array: {
      ArrayHeader* fresh = BlockOf(src);
      // Copying an array shares its block and adds one to the count; the elements are copied
      // later, if DynArraySetLength changes the length of a shared block.
      if (fresh) ++fresh->RefCount;
      ReleaseArray(std::exchange(BlockOf(dest), fresh), ElementTypeOf(type));
      return true;
    }
    case TPSBaseType::Pointer: {
      // A pointer owning its copy must not share it: the copy gets a copy of its own.
      const auto& from = As<TPSPointerValue>(src);
      TPSPointerValue to{from.Address, from.Type, 0};
      if (from.OwnsCopy && from.Address) {
        // The private copy is finished before the destination is touched, so a failure leaves the
        // old pointer intact. The new block starts initialised, which makes it valid for FreeValue
        // even when the copy stopped early.
        to.Address = AllocateValue(from.Type);
        to.OwnsCopy = 1;
        if (!CopyValues(to.Address, from.Address, from.Type)) {
          FreeValue(to.Address, from.Type);
          return false;
        }
      }
      FinalizeOne(dest, type);
      As<TPSPointerValue>(dest) = to;
      return true;
    }
    case TPSBaseType::Record: {
      const auto* rec = static_cast<const TPSTypeRec_Record*>(type);
      for (size_t i = 0; i < rec->Fields.size(); ++i) {
        uint64_t at = rec->NativeOffsets[i];
        if (!CopyValues(static_cast<char*>(dest) + at, static_cast<const char*>(src) + at,
                        rec->Fields[i]))
          return false;
      }
      return true;
    }
    case TPSBaseType::StaticArray: {
      const auto* arr = static_cast<const TPSTypeRec_StaticArray*>(type);
      return CopyValues(dest, src, arr->ElementType, arr->ElementCount);
    }
    case TPSBaseType::ReturnAddress:
      return false;
    default:
      std::memmove(dest, src, type->NativeSize);
      return true;
  }
}

}  // namespace

// Whatever was in the memory is overwritten without being released, so live values must be
// finalised first.
void InitValues(void* data, const TPSTypeRec* type, size_t count) {
  std::memset(data, 0, type->NativeSize * count);
}

void FinalizeValues(void* data, const TPSTypeRec* type, size_t count) {
  if (!type->NeedsFinalize) return;
  auto* p = static_cast<char*>(data);
  for (size_t i = 0; i < count; ++i, p += type->NativeSize)
    FinalizeOne(p, type);
}

bool CopyValues(void* dest, const void* src, const TPSTypeRec* type, size_t count) {
  // Copying onto the same address gives the answer a real copy would: false for ReturnAddress,
  // true for the rest.
  if (dest == src) return type->BaseType != TPSBaseType::ReturnAddress;
  // Plain kinds move as one run of bytes, and the ranges may overlap. ReturnAddress is kept out so
  // that CopyOne can refuse it.
  if (!type->NeedsFinalize && type->BaseType != TPSBaseType::ReturnAddress) {
    std::memmove(dest, src, type->NativeSize * count);
    return true;
  }
  auto* d = static_cast<char*>(dest);
  const auto* s = static_cast<const char*>(src);
  for (size_t i = 0; i < count; ++i, d += type->NativeSize, s += type->NativeSize)
    if (!CopyOne(d, s, type)) return false;
  return true;
}

void* AllocateValue(const TPSTypeRec* type) {
  if (type->NativeSize >= kTypeSizeLimit) throw std::bad_alloc();
  // Zeroed blocks from the allocator are aligned for every kind and hold every kind's initial
  // value, without touching pages the value may never use.
  return TakeScriptMemory(ValueBytes(type), true);
}

void FreeValue(void* data, const TPSTypeRec* type) {
  if (!data) return;
  FinalizeValues(data, type);
  GiveScriptMemory(data, ValueBytes(type));
}

uint32_t DynArrayRefCount(const void* array) {
  ArrayHeader* block = BlockOf(array);
  return block ? block->RefCount : 0;
}

void DynArraySetLength(void* array, const TPSTypeRec* elementType, int64_t length) {
  uint64_t wanted = length < 0 ? 0 : static_cast<uint64_t>(length);
  ArrayHeader*& block = BlockOf(array);
  uint64_t old = block ? block->Length : 0;
  // An unchanged length returns early, so a shared block stays shared.
  if (wanted == old) return;
  // The empty array is stored as nullptr, not as a block of length 0.
  if (wanted == 0) {
    ReleaseArray(std::exchange(block, nullptr), elementType);
    return;
  }
  if (block && block->RefCount == 1) {
    ResizeUnique(block, elementType, wanted);
    return;
  }
  ArrayHeader* fresh = AllocateArray(elementType, wanted);
  // Cutting a shared array from 5 to 3 copies three elements into a new block; growing it from 2
  // to 4 copies two and leaves the rest zeroed. The array switches over after the copy has
  // succeeded, so a failure changes nothing for either holder.
  uint64_t kept = std::min(old, wanted);
  if (kept && !CopyValues(Elements(fresh), Elements(block), elementType, kept)) {
    ReleaseArray(fresh, elementType);
    throw ETypeMismatch();
  }
  ReleaseArray(std::exchange(block, fresh), elementType);
}

int64_t GetArrayLength(const void* data, const TPSTypeRec* type) {
  if (type->BaseType != TPSBaseType::Array) throw Exception(std::string(kTextInvalidArray));
  return static_cast<int64_t>(DynArrayLength(data));
}

// The type is checked before the storage is read as an array pointer, because the cast to the
// array type record checks nothing itself.
void SetArrayLength(void* data, const TPSTypeRec* type, int64_t length) {
  if (type->BaseType != TPSBaseType::Array) throw Exception(std::string(kTextInvalidArray));
  DynArraySetLength(data, ElementTypeOf(type), length);
}

}  // namespace tarvo::executor
