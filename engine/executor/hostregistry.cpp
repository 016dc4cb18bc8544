// Registration and lookup of host routines and special-procedure handlers.
#include "engine/executor/hostregistry.h"

#include "engine/executor/pshelpers.h"

namespace tarvo::executor {

// Keeps host routines and special handlers in plain lists; routine searches compare the hash first
// and then the name, so a hash collision cannot pick the wrong entry.
void TPSHostRegistry::AddHostRoutine(std::string_view name, TPSHostRoutine routine, void* extra1,
                                     void* extra2) {
  std::string upper = FastUppercase(name);
  uint32_t hash = MakeHash(upper);
  for (auto& r : routines_) {
    if (r.NameHash == hash && r.Name == upper) {
      r.Routine = routine;
      r.Extra1 = extra1;
      r.Extra2 = extra2;
      return;
    }
  }
  routines_.push_back({std::move(upper), hash, routine, extra1, extra2});
}

// The result points into the vector, so adding or clearing routines can invalidate it.
const TPSRegisteredRoutine* TPSHostRegistry::FindHostRoutine(std::string_view name) const {
  uint32_t hash = MakeHash(name);
  for (const auto& r : routines_)
    if (r.NameHash == hash && r.Name == name) return &r;
  return nullptr;
}

// Appends even when the name is already present, leaving the older handler available as a
// fallback.
void TPSHostRegistry::AddSpecialHandler(std::string_view name, TPSSpecialHandler handler,
                                        void* tag) {
  special_.push_back({std::string(name), MakeHash(name), handler, tag});
}

}  // namespace tarvo::executor
