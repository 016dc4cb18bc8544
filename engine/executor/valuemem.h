// Life of values in memory: initialising, releasing and deep-copying values of any type, and
// the reference-counted blocks of dynamic arrays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/executor/typerec.h"

namespace tarvo::executor {

// Every kind's initial value is all-zero bytes (nil text, nil array, unassigned variant, zero
// number), so initialising [count] values is one fill of their native bytes.
void InitValues(void* data, const TPSTypeRec* type, size_t count = 1);

// Releases what [count] values of [type] hold (texts and arrays drop a reference, variants
// clear, interfaces release, owning pointers free their copy, records and static arrays
// release their contents) and leaves them initialised again.
void FinalizeValues(void* data, const TPSTypeRec* type, size_t count = 1);

// Deep copy of [count] initialised values onto [count] initialised values of the same type:
// bytes for plain kinds, references with counts adjusted for texts, arrays and interfaces,
// variant assignment, an own copy for a pointer that owns one, field by field and element by
// element for records and static arrays. Copying a value onto itself is harmless. False only
// for a type that has no copy rule (ReturnAddress); the destination is then unchanged.
bool CopyValues(void* dest, const void* src, const TPSTypeRec* type, size_t count = 1);

// A heap block holding one initialised value of [type] (at least one byte, suitably aligned);
// FreeValue finalises and frees it. Raises std::bad_alloc when the type is too large.
void* AllocateValue(const TPSTypeRec* type);
void FreeValue(void* data, const TPSTypeRec* type);

// Dynamic arrays. An Array value is one pointer to a block holding the reference count, the
// length and then the elements; nullptr is the empty array. [array] always points at the
// Array value itself. The header is here so element access, the hottest path of array
// code, is inline.
struct DynArrayHeader {
  uint32_t RefCount;
  uint32_t Reserved;
  uint64_t Length;
};
inline DynArrayHeader* DynArrayBlock(const void* array) {
  return *static_cast<DynArrayHeader* const*>(array);
}
inline size_t DynArrayLength(const void* array) {
  const DynArrayHeader* block = DynArrayBlock(array);
  return block ? static_cast<size_t>(block->Length) : 0;
}
// Element [index] (below the length) of an Array value of element type [elementType].
inline void* DynArrayElement(const void* array, const TPSTypeRec* elementType, size_t index) {
  return reinterpret_cast<char*>(DynArrayBlock(array) + 1) + index * elementType->NativeSize;
}
// New length: growing adds initialised elements, shrinking releases the cut ones; a block
// shared with another holder is copied first so the other holder keeps its elements.
// A negative length counts as 0.
void DynArraySetLength(void* array, const TPSTypeRec* elementType, int64_t length);
uint32_t DynArrayRefCount(const void* array);

// The same with a type check: [type] must be an Array type, otherwise they raise the host
// exception "Invalid array".
int64_t GetArrayLength(const void* data, const TPSTypeRec* type);
void SetArrayLength(void* data, const TPSTypeRec* type, int64_t length);

}  // namespace tarvo::executor
