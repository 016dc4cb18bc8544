// Whole files, existence and the current folder through the wide-character file API.
#include "platform/files.h"

#include <new>
#include <system_error>

#include "platform/win/wide.h"

namespace tarvo::platform {
namespace {

constexpr DWORD kReadChunk = 65536;
constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

[[noreturn]] void RaiseLastError(const std::string& path) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), path);
}

DWORD Attributes(const std::string& path) {
  return path.empty() ? kNoAttributes : GetFileAttributesW(win::SystemPath(path).c_str());
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != kNoAttributes && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool PathExists(const std::string& path) {
  return Attributes(path) != kNoAttributes;
}

std::string ReadWholeFile(const std::string& path, uint64_t maxBytes) {
  win::THandle file(CreateFileW(win::SystemPath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) RaiseLastError(path);
  std::string content;
  // The size is only a hint: the file may change while it is read.
  LARGE_INTEGER size{};
  if (GetFileType(file.Get()) == FILE_TYPE_DISK && GetFileSizeEx(file.Get(), &size) &&
      size.QuadPart > 0) {
    if (static_cast<uint64_t>(size.QuadPart) > maxBytes) throw std::bad_alloc();
    content.reserve(static_cast<size_t>(size.QuadPart));
  }
  char buffer[kReadChunk];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.Get(), buffer, sizeof buffer, &n, nullptr)) {
      if (GetLastError() == ERROR_BROKEN_PIPE) return content;
      RaiseLastError(path);
    }
    if (n == 0) return content;
    if (n > maxBytes - content.size()) throw std::bad_alloc();
    content.append(buffer, n);
  }
}

std::string AbsolutePath(const std::string& name) {
  const std::wstring wide = win::SystemPath(name);
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return name;
  std::wstring full(n, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (written == 0 || written >= n) return name;
  full.resize(written);
  return win::Narrow(full);
}

std::string ShortPathName(const std::string& path) {
  if (!PathExists(path)) return {};
  const std::wstring wide = win::SystemPath(path);
  const DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (n == 0) return path;
  std::wstring shortName(n, L'\0');
  const DWORD written = GetShortPathNameW(wide.c_str(), shortName.data(), n);
  if (written == 0 || written >= n) return path;
  shortName.resize(written);
  return win::Narrow(shortName);
}

bool SetCurrentFolder(const std::string& folder) {
  return !folder.empty() && SetCurrentDirectoryW(win::SystemPath(folder).c_str()) != 0;
}

}  // namespace tarvo::platform
