// Handles of host objects: what a script's Class value holds instead of an address, so that a
// reference to an object that is gone is recognised wherever a script hands it back, and an
// object a script frees from an event handler outlives the host code that fired the event.
#pragma once

#include <cstdint>

namespace tarvo::executor {

class TPSObject;

// A handle is a slot number (low 32 bits) and the slot's generation (high 32 bits, never 0,
// so no handle is nil). Freeing an object moves its slot to the next generation: every
// handle of the object stops resolving, also after the slot is given to a new object.
uint64_t TakeObjectHandle(TPSObject* object);
// The handle stops resolving; a handle that does not resolve is ignored.
void RetireObjectHandle(uint64_t handle);
// The object [handle] names, or nullptr when it is gone or was never made.
TPSObject* ResolveObjectHandle(uint64_t handle);
// Handles in use (for tests).
uint32_t LiveObjectHandles();

// Marks the span of one call from script code into host code on this thread: a host routine,
// a member of a host class, a host method reached through a procedure pointer. Host code may
// hold raw references to objects while it runs, so objects freed while such a call is under
// way on this thread are deleted only when the outermost one ends.
// Inline: every call into host code opens one, so it must cost two thread-local updates.
class TPSHostCallScope {
 public:
  TPSHostCallScope() { ++depth_; }
  ~TPSHostCallScope() {
    if (--depth_ == 0 && freesPending_) DeletePending();
  }
  TPSHostCallScope(const TPSHostCallScope&) = delete;
  TPSHostCallScope& operator=(const TPSHostCallScope&) = delete;
  // Calls into host code under way on this thread.
  static uint32_t Depth() { return depth_; }

 private:
  friend void FreeObjectLater(TPSObject* object);
  // Deletes the objects whose deletion waited for the outermost host call.
  static void DeletePending();
  static thread_local constinit inline uint32_t depth_ = 0;
  static thread_local constinit inline bool freesPending_ = false;
};

// What a script's Free does: [object]'s handle stops resolving at once; the object itself is
// deleted now, or when the outermost host call ends if another host call than the one doing
// the freeing is under way (the host code that fired the event the script frees from). Owners
// free what they own the same way. Raises an Exception for an object that is a part of
// another (TPSObject::IsPart).
void FreeObjectLater(TPSObject* object);

}  // namespace tarvo::executor
