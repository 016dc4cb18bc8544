// Raw file handles over CreateFileW, whose share modes keep out other openers for real. The
// handles fit an int: the system keeps the values of kernel handles within 32 bits.
#include "platform/filehandles.h"

#include <algorithm>

#include "platform/win/wide.h"

namespace tarvo::platform {
namespace {

HANDLE FromInt(int handle) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle));
}

int ToInt(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kInvalidHandle
                                        : static_cast<int>(reinterpret_cast<intptr_t>(handle));
}

DWORD ShareFor(FileShare share) {
  switch (share) {
    case FileShare::Exclusive:
      return 0;
    case FileShare::DenyWrite:
      return FILE_SHARE_READ;
    case FileShare::DenyRead:
      return FILE_SHARE_WRITE;
    case FileShare::Compat:
    case FileShare::DenyNone:
      break;
  }
  return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}

DWORD AccessFor(FileAccess access) {
  switch (access) {
    case FileAccess::Write:
      return GENERIC_WRITE;
    case FileAccess::ReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    case FileAccess::Read:
      break;
  }
  return GENERIC_READ;
}

int Open(const std::string& path, DWORD access, FileShare share, DWORD disposition) {
  return ToInt(CreateFileW(win::SystemPath(path).c_str(), access, ShareFor(share), nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

int CreateFileHandle(const std::string& path, FileShare share) {
  return Open(path, GENERIC_READ | GENERIC_WRITE, share, CREATE_ALWAYS);
}

int OpenFileHandle(const std::string& path, FileAccess access, FileShare share) {
  return Open(path, AccessFor(access), share, OPEN_EXISTING);
}

void CloseFileHandle(int handle) {
  if (handle != kInvalidHandle) CloseHandle(FromInt(handle));
}

int64_t ReadFileHandle(int handle, void* buffer, int64_t count) {
  int64_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    const DWORD want = static_cast<DWORD>(std::min<int64_t>(count - done, 1 << 30));
    DWORD n = 0;
    if (!ReadFile(FromInt(handle), out + done, want, &n, nullptr))
      return GetLastError() == ERROR_BROKEN_PIPE ? done : -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t WriteFileHandle(int handle, const void* buffer, int64_t count) {
  int64_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < count) {
    const DWORD want = static_cast<DWORD>(std::min<int64_t>(count - done, 1 << 30));
    DWORD n = 0;
    if (!WriteFile(FromInt(handle), in + done, want, &n, nullptr) || n == 0)
      return done > 0 ? done : -1;
    done += n;
  }
  return done;
}

int64_t SeekFileHandle(int handle, int64_t offset, SeekOrigin origin) {
  const DWORD method = origin == SeekOrigin::Beginning ? FILE_BEGIN
                       : origin == SeekOrigin::Current ? FILE_CURRENT
                                                       : FILE_END;
  LARGE_INTEGER distance{}, position{};
  distance.QuadPart = offset;
  if (!SetFilePointerEx(FromInt(handle), distance, &position, method)) return -1;
  return position.QuadPart;
}

bool ResizeFileHandle(int handle, int64_t size) {
  if (size < 0) return false;
  const HANDLE file = FromInt(handle);
  LARGE_INTEGER here{}, zero{}, target{};
  if (!SetFilePointerEx(file, zero, &here, FILE_CURRENT)) return false;
  target.QuadPart = size;
  const bool done = SetFilePointerEx(file, target, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  SetFilePointerEx(file, here, nullptr, FILE_BEGIN);
  return done;
}

std::string LastErrorText() {
  return win::ErrorText(GetLastError());
}

}  // namespace tarvo::platform
