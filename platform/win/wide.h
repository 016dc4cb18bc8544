// What the Windows half of the platform layer shares: windows.h without the macros that would
// rename our own routines, and the conversions between our UTF-8 texts and the system's UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// windows.h names these routines after their wide forms; ours keep their own names.
#undef DeleteFile
#undef GetEnvironmentVariable
#undef SetEnvironmentVariable
#undef MessageBox

namespace tarvo::platform::win {

// [text] (UTF-8) as UTF-16; bytes that are no UTF-8 become U+FFFD.
std::wstring Widen(std::string_view text);
// [text] (UTF-16) as UTF-8; lone surrogates become U+FFFD.
std::string Narrow(std::wstring_view text);
// A path for the system: UTF-16, every '/' as '\'.
std::wstring SystemPath(std::string_view path);
// The system's text for error [code], without its line end.
std::string ErrorText(DWORD code);
// Closes a handle when it goes out of scope.
class THandle {
 public:
  explicit THandle(HANDLE handle = INVALID_HANDLE_VALUE) : FHandle(handle) {}
  ~THandle() { Reset(); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr; }
  void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (Valid()) CloseHandle(FHandle);
    FHandle = handle;
  }
  HANDLE Release() {
    HANDLE h = FHandle;
    FHandle = INVALID_HANDLE_VALUE;
    return h;
  }

 private:
  HANDLE FHandle;
};

}  // namespace tarvo::platform::win
