// TBits: a growable array of bits with a search for the first clear one.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/classlib/errors.h"
#include "engine/classlib/objects.h"
#include "engine/executor/scriptmemory.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kBitsClass;

// The most bits one set may hold: every index must stay a positive 32-bit integer, with room
// for Size = index + 1.
inline constexpr int32_t kMaxBitFlags = 0x7FFFFFE0;

// An index or size outside what the set allows.
class EBitsError : public EClassesError {
 public:
  using EClassesError::EClassesError;
};

class TBits final : public TObject {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kBitsClass; }

  int32_t Size() const { return FSize; }
  // Raises EBitsError for a size below 0 or above kMaxBitFlags; new bits are clear.
  void SetSize(int32_t size);
  // Raises EBitsError for an index outside 0 .. Size - 1.
  bool Bits(int32_t index) const;
  // Setting a bit at or past Size grows the set to hold it; a negative index raises EBitsError.
  void SetBits(int32_t index, bool value);
  // The index of the first clear bit, or Size when every bit is set.
  int32_t OpenBit() const;

 private:
  std::vector<uint64_t, executor::ScriptMemoryAllocator<uint64_t>>
      FWords;  // counted as script memory
  int32_t FSize = 0;
};

}  // namespace tarvo::classlib
