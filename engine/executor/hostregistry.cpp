// Registration and lookup of host routines and special-procedure handlers.
#include "engine/executor/hostregistry.h"

#include "engine/executor/pshelpers.h"

namespace tarvo::executor {

namespace {

// Slots of the first routine index: room for a host's routines before the first rebuild.
constexpr size_t kFirstRoutineSlots = 512;

// The mask works as a modulo only while the slot count is a power of two, which starting at 512
// and doubling ensures.
size_t FirstSlot(uint32_t hash, size_t slots) {
  return static_cast<size_t>((hash * 0x9E3779B1u) >> 8) & (slots - 1);
}

}  // namespace

size_t TPSHostRegistry::Find(uint32_t hash, std::string_view upperName) const {
  if (slots_.empty()) return routines_.size();
  // A slot holds a routine's index plus one, and 0 ends the probe. The table is never more than
  // half full, so an empty slot is always reached.
  for (size_t at = FirstSlot(hash, slots_.size()); slots_[at] != 0;
       at = (at + 1) & (slots_.size() - 1)) {
    const TPSRegisteredRoutine& r = routines_[slots_[at] - 1];
    if (r.NameHash == hash && r.Name == upperName) return slots_[at] - 1;
  }
  return routines_.size();
}

void TPSHostRegistry::IndexRoutine(size_t index) {
  // With 512 slots, index 255 still fits (2 * 256 = 512), while index 256 doubles the table to
  // 1024 and enters routines 0 to 255 again. Those inner calls stay under the limit and cannot
  // trigger another rebuild.
  if (2 * (index + 1) > slots_.size()) {
    slots_.assign(slots_.empty() ? kFirstRoutineSlots : 2 * slots_.size(), 0);
    for (size_t i = 0; i < index; ++i)
      IndexRoutine(i);
  }
  size_t at = FirstSlot(routines_[index].NameHash, slots_.size());
  while (slots_[at] != 0)
    at = (at + 1) & (slots_.size() - 1);
  slots_[at] = static_cast<uint32_t>(index + 1);
}

void TPSHostRegistry::AddHostRoutine(std::string_view name, TPSHostRoutine routine, void* extra1,
                                     void* extra2) {
  std::string upper = FastUppercase(name);
  const uint32_t hash = MakeHash(upper);
  // A known name is rebound in place, so its index and slot stay valid and no name is indexed
  // twice.
  if (const size_t known = Find(hash, upper); known < routines_.size()) {
    routines_[known].Routine = routine;
    routines_[known].Extra1 = extra1;
    routines_[known].Extra2 = extra2;
    return;
  }
  routines_.push_back({std::move(upper), hash, routine, extra1, extra2});
  // The routine must already be in the list, since indexing reads its hash from there.
  IndexRoutine(routines_.size() - 1);
}

// The name is hashed and compared as given, so it must already be in upper case.
const TPSRegisteredRoutine* TPSHostRegistry::FindHostRoutine(std::string_view name) const {
  const size_t at = Find(MakeHash(name), name);
  return at < routines_.size() ? &routines_[at] : nullptr;
}

void TPSHostRegistry::AddSpecialHandler(std::string_view name, TPSSpecialHandler handler,
                                        void* tag) {
  // Appended without looking for the same name, which may therefore occur more than once.
  special_.push_back({std::string(name), MakeHash(name), handler, tag});
}

}  // namespace tarvo::executor
