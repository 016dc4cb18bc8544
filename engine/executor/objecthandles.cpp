// The process's table of object handles, and the objects whose deletion waits for host code.
#include "engine/executor/objecthandles.h"

#include <array>
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/executor/classes.h"
#include "engine/executor/scriptmemory.h"

namespace tarvo::executor {

namespace {

struct Slot {
  std::atomic<TPSObject*> Object{nullptr};
  std::atomic<uint32_t> Generation{0};
};

// Slots come in chunks that never move, so a lookup needs no lock: the chunk pointers are
// written once, under the lock, and read with acquire. Chunk c holds the 2^c slots from
// 2^c - 1 on, so the 33 chunks cover every 32-bit slot number, and a run that makes a few
// objects lays out a few slots, not a table of millions.
constexpr size_t kChunkCount = 33;

uint32_t ChunkOf(uint32_t index) {
  return static_cast<uint32_t>(std::bit_width(uint64_t{index} + 1)) - 1;
}

struct Table {
  std::array<std::atomic<Slot*>, kChunkCount> Chunks{};
  std::mutex Lock;
  std::vector<uint32_t> FreeSlots;
  uint64_t NextSlot = 0;
  uint32_t Live = 0;
};

// Never destroyed: objects may outlive every other static (a leaked object's destructor is
// never run, but a static object's may run after this file's statics are gone).
Table& TheTable() {
  static Table* table = new Table();
  return *table;
}

Slot& SlotAt(Slot* chunk, uint32_t index) {
  return chunk[uint64_t{index} + 1 - (uint64_t{1} << ChunkOf(index))];
}

// What a live object counts against the script memory limit besides what it holds itself (a
// list's lines, a stream's bytes): its slot and a small object, so that a script making
// objects without end stops with "Out Of Memory".
constexpr uint64_t kObjectBytes = 128;

thread_local std::vector<TPSObject*>* tPendingFrees = nullptr;

}  // namespace

uint64_t TakeObjectHandle(TPSObject* object) {
  ReserveScriptMemory(kObjectBytes);
  Table& t = TheTable();
  std::lock_guard lock(t.Lock);
  uint32_t index;
  if (!t.FreeSlots.empty()) {
    index = t.FreeSlots.back();
    t.FreeSlots.pop_back();
  } else {
    // 2^32 objects alive at once cannot happen before memory runs out.
    index = static_cast<uint32_t>(t.NextSlot++);
    // Room for every slot to come back, so that retiring a handle (in a destructor) never
    // needs memory.
    if (t.FreeSlots.capacity() < t.NextSlot) t.FreeSlots.reserve(t.NextSlot * 2);
    std::atomic<Slot*>& chunk = t.Chunks[ChunkOf(index)];
    if (chunk.load(std::memory_order_relaxed) == nullptr)
      chunk.store(new Slot[size_t{1} << ChunkOf(index)], std::memory_order_release);
  }
  Slot& slot = SlotAt(t.Chunks[ChunkOf(index)].load(std::memory_order_relaxed), index);
  uint32_t generation = slot.Generation.load(std::memory_order_relaxed) + 1;
  if (generation == 0) generation = 1;
  slot.Object.store(object, std::memory_order_relaxed);
  slot.Generation.store(generation, std::memory_order_release);
  ++t.Live;
  return uint64_t{generation} << 32 | index;
}

void RetireObjectHandle(uint64_t handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.Lock);
  const auto index = static_cast<uint32_t>(handle);
  Slot* chunk = t.Chunks[ChunkOf(index)].load(std::memory_order_relaxed);
  if (chunk == nullptr) return;
  Slot& slot = SlotAt(chunk, index);
  const uint32_t generation = slot.Generation.load(std::memory_order_relaxed);
  if (generation != static_cast<uint32_t>(handle >> 32) || generation == 0) return;
  // The generation moves on now, so the old handle fails even before the slot is reused.
  slot.Generation.store(generation + 1 == 0 ? 1 : generation + 1, std::memory_order_release);
  slot.Object.store(nullptr, std::memory_order_relaxed);
  t.FreeSlots.push_back(index);
  --t.Live;
  ReleaseScriptMemory(kObjectBytes);
}

TPSObject* ResolveObjectHandle(uint64_t handle) {
  const auto index = static_cast<uint32_t>(handle);
  Slot* chunk = TheTable().Chunks[ChunkOf(index)].load(std::memory_order_acquire);
  if (chunk == nullptr) return nullptr;
  Slot& slot = SlotAt(chunk, index);
  if (slot.Generation.load(std::memory_order_acquire) != static_cast<uint32_t>(handle >> 32))
    return nullptr;
  return slot.Object.load(std::memory_order_relaxed);
}

uint32_t LiveObjectHandles() {
  Table& t = TheTable();
  std::lock_guard lock(t.Lock);
  return t.Live;
}

void TPSHostCallScope::DeletePending() {
  // Deleting one object may free others (an owner its components); they join the list.
  while (tPendingFrees != nullptr && !tPendingFrees->empty()) {
    TPSObject* object = tPendingFrees->back();
    tPendingFrees->pop_back();
    delete object;
  }
  delete tPendingFrees;
  tPendingFrees = nullptr;
  freesPending_ = false;
}

void FreeObjectLater(TPSObject* object) {
  if (object == nullptr || object->Freed()) return;
  if (object->IsPart()) throw Exception(std::string(kTextObjectIsPart));
  object->BeforeFree();
  object->RetireHandle();
  if (TPSHostCallScope::depth_ <= 1) {
    delete object;
    return;
  }
  if (tPendingFrees == nullptr) tPendingFrees = new std::vector<TPSObject*>();
  tPendingFrees->push_back(object);
  TPSHostCallScope::freesPending_ = true;
}

}  // namespace tarvo::executor
