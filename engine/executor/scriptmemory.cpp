// Counting script memory against the limit, with the default taken from the machine's memory.
#include "engine/executor/scriptmemory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/machine.h"

namespace tarvo::executor {

namespace {

// Zero stands for "not set yet": no usable limit is zero bytes.
std::atomic<uint64_t> gLimit{0};
std::atomic<uint64_t> gInUse{0};

// Counts [bytes] in, or raises std::bad_alloc (and counts nothing) when they do not fit.
void Reserve(uint64_t bytes) {
  const uint64_t limit = ScriptMemoryLimit();
  uint64_t used = gInUse.load(std::memory_order_relaxed);
  do {
    if (bytes > limit || used > limit - bytes) throw std::bad_alloc();
  } while (!gInUse.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
}

void Release(uint64_t bytes) {
  gInUse.fetch_sub(bytes, std::memory_order_relaxed);
}

}  // namespace

uint64_t DefaultScriptMemoryLimit(uint64_t physicalBytes) {
  if (physicalBytes == 0) return kScriptMemoryCeiling;
  return std::min(kScriptMemoryCeiling, physicalBytes / 4 * 3);
}

uint64_t ScriptMemoryLimit() {
  uint64_t limit = gLimit.load(std::memory_order_relaxed);
  if (limit != 0) return limit;
  uint64_t fresh = DefaultScriptMemoryLimit(platform::PhysicalMemoryBytes());
  // Another thread may have set a limit meanwhile; that one wins.
  gLimit.compare_exchange_strong(limit, fresh, std::memory_order_relaxed);
  return gLimit.load(std::memory_order_relaxed);
}

void SetScriptMemoryLimit(uint64_t bytes) {
  gLimit.store(std::max<uint64_t>(bytes, 1), std::memory_order_relaxed);
}

void ReserveScriptMemory(uint64_t bytes) {
  Reserve(bytes);
}

void ReleaseScriptMemory(uint64_t bytes) {
  Release(bytes);
}

uint64_t ScriptMemoryInUse() {
  return gInUse.load(std::memory_order_relaxed);
}

void* TakeScriptMemory(size_t bytes, bool zeroed) {
  Reserve(bytes);
  void* block = zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
  if (block == nullptr) {
    Release(bytes);
    throw std::bad_alloc();
  }
  return block;
}

void* ResizeScriptMemory(void* block, size_t oldBytes, size_t newBytes) {
  if (newBytes > oldBytes) Reserve(newBytes - oldBytes);
  void* moved = std::realloc(block, newBytes);
  if (moved == nullptr) {
    if (newBytes > oldBytes) Release(newBytes - oldBytes);
    throw std::bad_alloc();
  }
  if (newBytes < oldBytes) Release(oldBytes - newBytes);
  return moved;
}

void GiveScriptMemory(void* block, size_t bytes) {
  if (block == nullptr) return;
  std::free(block);
  Release(bytes);
}

}  // namespace tarvo::executor
