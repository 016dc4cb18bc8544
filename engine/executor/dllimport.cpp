// Binding, loading and calling routines of shared libraries.
#include "engine/executor/dllimport.h"

#include <string>
#include <vector>

#include "engine/executor/dllcall.h"
#include "engine/executor/dlldecl.h"
#include "engine/executor/exec.h"
#include "engine/executor/hostcalls.h"
#include "engine/executor/pshelpers.h"
#include "platform/sharedlib.h"

namespace tarvo::executor {

namespace {

// Extra2 of a procedure record whose library or routine could not be had: every later call
// fails at once instead of trying again.
void* const kBindFailed = reinterpret_cast<void*>(uintptr_t{1});

struct TLoadedDll {
  uint32_t NameHash;
  std::string Name;
  platform::TSharedLibrary Handle;
};

// What one executor keeps: its loaded libraries, oldest first, and the last error.
struct TDllState {
  std::vector<TLoadedDll> Libraries;
  uint32_t LastError = 0;
};

void FreeDllState(TPSExec&, void* data) {
  auto* state = static_cast<TDllState*>(data);
  for (size_t i = state->Libraries.size(); i-- > 0;)
    platform::FreeSharedLibrary(state->Libraries[i].Handle);
  delete state;
}

TDllState& StateOf(TPSExec& exec) {
  if (void* found = exec.FindProcResource(FreeDllState)) return *static_cast<TDllState*>(found);
  auto* state = new TDllState;
  exec.AddResource(FreeDllState, state);
  return *state;
}

// The handle of [decl]'s library: one this executor loaded before under exactly that name,
// or a newly loaded one. nullptr when it cannot be loaded.
platform::TSharedLibrary LibraryFor(TPSExec& exec, const TPSDllImportDecl& decl) {
  TDllState& state = StateOf(exec);
  const uint32_t hash = MakeHash(decl.Library);
  for (size_t i = state.Libraries.size(); i-- > 0;) {
    const TLoadedDll& lib = state.Libraries[i];
    if (lib.NameHash == hash && lib.Name == decl.Library) return lib.Handle;
  }
  if (decl.Library.empty()) return nullptr;
  platform::TSharedLibrary handle =
      platform::LoadSharedLibrary(decl.Library, decl.AlteredSearchPath);
  if (handle != nullptr) state.Libraries.push_back({hash, decl.Library, handle});
  return handle;
}

// Finds [proc]'s routine, loading its library when needed; a failure marks the record.
bool LoadRoutine(TPSExec& exec, TPSExternalProcRec& proc, const TPSDllImportDecl& decl) {
  platform::TSharedLibrary library = LibraryFor(exec, decl);
  if (library != nullptr) proc.Extra1 = platform::FindSharedRoutine(library, decl.Routine);
  if (proc.Extra1 != nullptr) return true;
  proc.Extra2 = kBindFailed;
  return false;
}

// The call routine: the arguments lie as for every native call (the first parameter's slot
// highest, a function's result on top).
bool CallDllRoutine(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  if (proc.Extra2 == kBindFailed) return false;
  TPSDllImportDecl decl;
  if (!DecodeDllImportDecl(proc.ProcDecl, decl)) return false;
  if (proc.Extra1 == nullptr && !LoadRoutine(exec, proc, decl)) return false;
  const bool isFunction = decl.Shape[0] != 0;
  std::string_view byRef = std::string_view(decl.Shape).substr(1);
  TPSArgList args;
  if (!CollectArgs(stack, isFunction ? -2 : -1, byRef.size(), args)) return false;
  if (isFunction && stack.Count() == 0) return false;
  TPSValueRef result = isFunction ? stack.Ref(-1) : TPSValueRef{nullptr, nullptr};
  return CallNativeRoutine(proc.Extra1, decl.CallingConv, args.View(), byRef, result,
                           StateOf(exec).LastError);
}

}  // namespace

bool DllSpecialHandler(TPSExec& exec, TPSExternalProcRec& proc, void*) {
  TPSDllImportDecl decl;
  if (!DecodeDllImportDecl(proc.ProcDecl, decl)) return false;
  proc.ProcPtr = CallDllRoutine;
  proc.Extra1 = nullptr;
  proc.Extra2 = nullptr;
  return decl.DelayLoad || LoadRoutine(exec, proc, decl);
}

void RegisterDllImports(TPSExec& exec) {
  exec.AddSpecialHandler(kDllHandlerName, DllSpecialHandler, nullptr);
}

uint32_t DllLastError(const TPSExec& exec) {
  const void* state = exec.FindProcResource(FreeDllState);
  return state != nullptr ? static_cast<const TDllState*>(state)->LastError : 0;
}

}  // namespace tarvo::executor
