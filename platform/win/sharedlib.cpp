// Shared libraries through LoadLibraryExW and GetProcAddress.
#include "platform/sharedlib.h"

#include "platform/win/wide.h"

namespace tarvo::platform {

TSharedLibrary LoadSharedLibrary(const std::string& name, bool alteredSearchPath) {
  const std::wstring path = win::SystemPath(name);
  // The altered search order looks for the library's own dependencies in its folder; it is
  // only defined for a full path.
  const bool full = path.size() > 2 && (path[1] == L':' || (path[0] == L'\\' && path[1] == L'\\'));
  const DWORD flags = alteredSearchPath && full ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
  return reinterpret_cast<TSharedLibrary>(LoadLibraryExW(path.c_str(), nullptr, flags));
}

void* FindSharedRoutine(TSharedLibrary library, const std::string& name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name.c_str()));
}

void FreeSharedLibrary(TSharedLibrary library) {
  FreeLibrary(static_cast<HMODULE>(library));
}

uint32_t LastSystemError() {
  return GetLastError();
}

}  // namespace tarvo::platform
