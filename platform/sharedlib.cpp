// Shared libraries through the dynamic loader.
#include "platform/sharedlib.h"

#include <dlfcn.h>

#include <cerrno>

namespace tarvo::platform {

// Hands each request straight to the dynamic loader. The handle from LoadSharedLibrary is what
// FindSharedRoutine searches and FreeSharedLibrary gives up; after that, addresses found through
// it must not be relied on.
TSharedLibrary LoadSharedLibrary(const std::string& name, bool /*alteredSearchPath*/) {
  return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindSharedRoutine(TSharedLibrary library, const std::string& name) {
  return dlsym(library, name.c_str());
}

void FreeSharedLibrary(TSharedLibrary library) {
  dlclose(library);
}

uint32_t LastSystemError() {
  return static_cast<uint32_t>(errno);
}

}  // namespace tarvo::platform
