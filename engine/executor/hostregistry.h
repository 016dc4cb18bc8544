// The registries a host fills before loading a container: named host routines and the
// special-procedure handlers that bind external procedures by the prefix of their declaration.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::executor {

class TPSExec;
class TPSExternalProcRec;
class TPSStack;

// A host routine: reads its arguments from [stack] by negative index and returns false for
// "could not call".
using TPSHostRoutine = bool (*)(TPSExec& caller, TPSExternalProcRec& proc, TPSStack& globals,
                                TPSStack& stack);
// Binds [proc] (routine, Extra1, Extra2, perhaps a rewritten declaration) and returns true, or
// returns false to let an older handler try.
using TPSSpecialHandler = bool (*)(TPSExec& exec, TPSExternalProcRec& proc, void* tag);

struct TPSRegisteredRoutine {
  std::string Name;  // upper case
  uint32_t NameHash;
  TPSHostRoutine Routine;
  void* Extra1;
  void* Extra2;
};

struct TPSSpecialProc {
  std::string Name;  // case-sensitive prefix; empty matches every declaration
  uint32_t NameHash;
  TPSSpecialHandler Handler;
  void* Tag;
};

class TPSHostRegistry {
 public:
  // Registers [routine] under the upper-cased [name]; a second registration of a name replaces
  // the first, so there is one entry per name.
  void AddHostRoutine(std::string_view name, TPSHostRoutine routine, void* extra1, void* extra2);
  // Exact, case-sensitive lookup: external names arrive upper-cased from the compiler.
  const TPSRegisteredRoutine* FindHostRoutine(std::string_view name) const;
  void ClearHostRoutines() {
    routines_.clear();
    slots_.clear();
  }

  void AddSpecialHandler(std::string_view name, TPSSpecialHandler handler, void* tag);
  // Oldest first; binding walks it backwards so that the newest registration is asked first.
  const std::vector<TPSSpecialProc>& SpecialHandlers() const { return special_; }
  void ClearSpecialHandlers() { special_.clear(); }

 private:
  // The index in routines_ of the routine of the name, or routines_.size().
  size_t Find(uint32_t hash, std::string_view upperName) const;
  void IndexRoutine(size_t index);

  std::vector<TPSRegisteredRoutine> routines_;
  // Open addressing on the name hash: 1 + an index into routines_, 0 for a free slot; a power
  // of two in size, at most half used.
  std::vector<uint32_t> slots_;
  std::vector<TPSSpecialProc> special_;
};

}  // namespace tarvo::executor
