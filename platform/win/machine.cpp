// Machine facts: the computer name, the memory, the system and temporary folders, and new
// temporary files.
#include "platform/machine.h"

#include <cstdio>

#include "platform/win/wide.h"

namespace tarvo::platform {
namespace {

constexpr unsigned kTempNames = 0x10000;

std::string WithoutTrailingDelimiter(std::string folder) {
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/'))
    folder.pop_back();
  return folder;
}

}  // namespace

std::string ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? win::Narrow(std::wstring_view(name, size)) : "";
}

std::string ExecutablePath() {
  wchar_t path[32768] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, 32768);
  return n > 0 && n < 32768 ? win::Narrow(std::wstring_view(path, n)) : "";
}

uint64_t PhysicalMemoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

// The Windows folder, whose System32 holds the system's programs and libraries.
std::string SystemFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const UINT n = GetWindowsDirectoryW(folder, MAX_PATH + 1);
  return n > 0 && n <= MAX_PATH ? win::Narrow(std::wstring_view(folder, n)) : "C:\\Windows";
}

std::string TempFolder() {
  wchar_t folder[MAX_PATH + 2] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 2, folder);
  if (n == 0 || n > MAX_PATH + 1) return WithoutTrailingDelimiter(SystemFolder());
  return WithoutTrailingDelimiter(win::Narrow(std::wstring_view(folder, n)));
}

std::string CreateUniqueTempFile(const std::string& folder) {
  const unsigned start = static_cast<unsigned>(GetCurrentProcessId()) * 7919u;
  for (unsigned i = 0; i < kTempNames; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "~%X.tmp", (start + i) % kTempNames);
    const std::string path = folder + name;
    HANDLE file = CreateFileW(win::SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return path;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return {};
  }
  return {};
}

}  // namespace tarvo::platform
