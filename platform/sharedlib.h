// Shared libraries loaded at run time: loading one by name, finding a routine in it,
// freeing it, and the calling thread's last system error.
#pragma once

#include <cstdint>
#include <string>

namespace tarvo::platform {

// An opaque handle of a loaded library; nullptr means none.
using TSharedLibrary = void*;

// Loads [name] by the system's rules: a name with a '/' is a path, any other name is searched
// for in the library search path. Every symbol is resolved at once and none is made visible to
// later loads. [alteredSearchPath] asks that the library's own dependencies be looked for in
// its folder first; on this system a library's run path already decides that, so the plain
// load is the altered one. nullptr when the library cannot be loaded.
TSharedLibrary LoadSharedLibrary(const std::string& name, bool alteredSearchPath);
// The address of the routine exported under exactly [name], or nullptr.
void* FindSharedRoutine(TSharedLibrary library, const std::string& name);
void FreeSharedLibrary(TSharedLibrary library);

// The thread's last system error code (errno here).
uint32_t LastSystemError();

}  // namespace tarvo::platform
