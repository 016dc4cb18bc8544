// The one accounting point for memory that scripts make grow: text blocks, dynamic array blocks,
// variant arrays and heap copies of values are taken and given back here, against a
// process-wide limit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

namespace tarvo::executor {

// Values do not know the executor that made them (a text is one pointer, and may pass from one
// executor to another through the host), so the count and the limit belong to the process.

// The limit in bytes. Until a host sets one it is the default below, worked out on first use.
uint64_t ScriptMemoryLimit();
void SetScriptMemoryLimit(uint64_t bytes);
// The default for a machine with [physicalBytes] of memory (0: unknown): three quarters of it,
// at most kScriptMemoryCeiling, so a runaway script fails with "Out Of Memory" long before the
// system starts killing processes.
uint64_t DefaultScriptMemoryLimit(uint64_t physicalBytes);
inline constexpr uint64_t kScriptMemoryCeiling = uint64_t{4} << 30;

// Bytes currently taken by script values.
uint64_t ScriptMemoryInUse();
// Bytes scripts may still take before the limit.
inline uint64_t ScriptMemoryRoom() {
  const uint64_t limit = ScriptMemoryLimit(), used = ScriptMemoryInUse();
  return used < limit ? limit - used : 0;
}

// A block of [bytes] (all zero when [zeroed]); raises std::bad_alloc, which the executor reports
// as "Out Of Memory", when the limit would be passed or the system has no memory left.
void* TakeScriptMemory(size_t bytes, bool zeroed);
// [block] (of [oldBytes], taken here) grown or shrunk to [newBytes], moved as realloc moves
// it; on failure std::bad_alloc is raised and [block] is unchanged.
void* ResizeScriptMemory(void* block, size_t oldBytes, size_t newBytes);
// Gives back [block] of [bytes], taken here; nullptr is ignored.
void GiveScriptMemory(void* block, size_t bytes);

// Counts [bytes] that host code holds for a script (lines of a string list, a stream's text)
// against the limit without taking a block here; raises std::bad_alloc (counting nothing) when
// they do not fit. ReleaseScriptMemory gives them back.
void ReserveScriptMemory(uint64_t bytes);
void ReleaseScriptMemory(uint64_t bytes);

// What one host object holds counted against the limit; given back when the charge goes.
class TScriptMemoryCharge {
 public:
  TScriptMemoryCharge() = default;
  ~TScriptMemoryCharge() { ReleaseScriptMemory(bytes_); }
  TScriptMemoryCharge(const TScriptMemoryCharge&) = delete;
  TScriptMemoryCharge& operator=(const TScriptMemoryCharge&) = delete;

  uint64_t Bytes() const { return bytes_; }
  // Makes the charge [bytes]; raises std::bad_alloc, keeping the old charge, when growing
  // does not fit.
  void Set(uint64_t bytes) {
    if (bytes > bytes_) {
      ReserveScriptMemory(bytes - bytes_);
    } else {
      ReleaseScriptMemory(bytes_ - bytes);
    }
    bytes_ = bytes;
  }
  void Add(uint64_t bytes) { Set(bytes_ + bytes); }
  void Remove(uint64_t bytes) { Set(bytes_ - std::min(bytes, bytes_)); }

 private:
  uint64_t bytes_ = 0;
};

// Storage of a standard container that scripts make grow, taken and given back here, so that
// the container passes the limit no more than a dynamic array does.
template <class T>
class ScriptMemoryAllocator {
 public:
  using value_type = T;

  ScriptMemoryAllocator() = default;
  template <class U>
  ScriptMemoryAllocator(const ScriptMemoryAllocator<U>&) noexcept {}

  T* allocate(size_t count) { return static_cast<T*>(TakeScriptMemory(Bytes(count), false)); }
  void deallocate(T* block, size_t count) noexcept { GiveScriptMemory(block, Bytes(count)); }

  friend bool operator==(const ScriptMemoryAllocator&, const ScriptMemoryAllocator&) = default;

 private:
  // At least one byte, so that a block of no elements is still a block of its own.
  static size_t Bytes(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return std::max<size_t>(1, count * sizeof(T));
  }
};

}  // namespace tarvo::executor
