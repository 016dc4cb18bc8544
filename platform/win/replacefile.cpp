// File replacement on Windows: a temporary file beside the target, flushed and moved over it
// with MoveFileExW; a device (NUL, CON) is written in place.
#include "platform/replacefile.h"

#include <atomic>
#include <cwchar>
#include <functional>
#include <utility>

#include "platform/win/wide.h"

namespace tarvo::platform {

namespace {

constexpr int kTempNameAttempts = 16;

[[noreturn]] void Raise(DWORD error, const std::string& path) {
  throw std::system_error(static_cast<int>(error != 0 ? error : ERROR_WRITE_FAULT),
                          std::system_category(), path);
}

HANDLE AsHandle(intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

std::wstring FolderOf(const std::wstring& path) {
  const size_t cut = path.find_last_of(L"\\:");
  return cut == std::wstring::npos ? L"" : path.substr(0, cut + 1);
}

bool ProcessGone(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  CloseHandle(process);
  return false;
}

}  // namespace

void RemoveDeadTemporaries(const std::string& path, std::string_view tempPrefix) {
  const std::wstring folder = FolderOf(win::SystemPath(path));
  const std::wstring prefix = win::Widen(tempPrefix);
  WIN32_FIND_DATAW found{};
  win::THandle search(FindFirstFileW((folder + prefix + L"*").c_str(), &found));
  if (!search.Valid()) return;
  do {
    wchar_t* after = nullptr;
    const unsigned long pid = std::wcstoul(found.cFileName + prefix.size(), &after, 10);
    if (after != nullptr && *after == L'-' && pid != 0 && ProcessGone(pid))
      DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(search.Get(), &found));
}

TFileReplacement::TFileReplacement(const std::string& path, std::string_view tempPrefix,
                                   unsigned /*newMode*/)
    : fTarget(path) {
  const std::wstring target = win::SystemPath(path);
  const DWORD old = GetFileAttributesW(target.c_str());
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) != 0)
    Raise(ERROR_ACCESS_DENIED, path);
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) != 0)
    Raise(ERROR_ACCESS_DENIED, path);
  if (old != INVALID_FILE_ATTRIBUTES) {
    // A device takes the content itself.
    win::THandle probe(CreateFileW(target.c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
    if (probe.Valid() && GetFileType(probe.Get()) != FILE_TYPE_DISK) {
      fFd = reinterpret_cast<intptr_t>(probe.Release());
      return;
    }
  }
  RemoveDeadTemporaries(path, tempPrefix);
  static std::atomic<unsigned> counter{0};
  const DWORD kept = (old != INVALID_FILE_ATTRIBUTES ? old : 0) &
                     (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::wstring name = FolderOf(target) + win::Widen(tempPrefix) +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter.fetch_add(1));
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              kept | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      fFd = reinterpret_cast<intptr_t>(file);
      fTempName = win::Narrow(name);
      return;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  Raise(GetLastError(), path);
}

void TFileReplacement::Write(const void* data, size_t size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(AsHandle(fFd), at, chunk, &written, nullptr) || written == 0)
      Raise(GetLastError(), fTarget);
    at += written;
    size -= written;
  }
}

TFileReplacement::~TFileReplacement() {
  Discard();
}

void TFileReplacement::OpenInPlace(bool) {}

void TFileReplacement::Discard() {
  if (fFd != -1) CloseHandle(AsHandle(std::exchange(fFd, -1)));
  if (!fTempName.empty()) DeleteFileW(win::Widen(fTempName).c_str());
  fTempName.clear();
}

void TFileReplacement::Commit() {
  const bool disk = GetFileType(AsHandle(fFd)) == FILE_TYPE_DISK;
  // The content is on the disk before the name points at it.
  if ((disk && !FlushFileBuffers(AsHandle(fFd))) || !CloseHandle(AsHandle(fFd))) {
    const DWORD error = GetLastError();
    fFd = -1;
    Discard();
    Raise(error, fTarget);
  }
  fFd = -1;
  if (fTempName.empty()) return;
  if (!MoveFileExW(win::Widen(fTempName).c_str(), win::SystemPath(fTarget).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    Discard();
    Raise(error, fTarget);
  }
  fTempName.clear();
}

// Windows' locks are mandatory and a file that a handle holds open cannot be replaced, so the
// lock is a named mutex of the file's full name rather than a lock on the file itself: the
// reads and the replacement under it go on as usual, and it follows the file by name.
namespace {

std::wstring LockName(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n >= full.size()) {
    full.resize(n);
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  }
  full.resize(n > 0 && n < full.size() ? n : 0);
  if (full.empty()) full = path;
  CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
  return L"Local\\tarvo-file-lock-" + std::to_wstring(std::hash<std::wstring>{}(full));
}

// [path] opened for one read or append, shared with everyone.
HANDLE OpenShared(const std::string& path, DWORD access) {
  HANDLE file = CreateFileW(win::SystemPath(path).c_str(), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Raise(GetLastError(), path);
  return file;
}

}  // namespace

TFileLock::TFileLock(const std::string& path) : fPath(path) {
  {
    win::THandle file(OpenShared(path, GENERIC_READ));
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) Raise(ERROR_INVALID_PARAMETER, path);
  }
  HANDLE mutex = CreateMutexW(nullptr, FALSE, LockName(win::SystemPath(path)).c_str());
  if (mutex == nullptr) Raise(GetLastError(), path);
  // An abandoned mutex (its holder died) is ours all the same.
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    const DWORD error = GetLastError();
    CloseHandle(mutex);
    Raise(error, path);
  }
  fFd = reinterpret_cast<intptr_t>(mutex);
}

TFileLock::~TFileLock() {
  ReleaseMutex(AsHandle(fFd));
  CloseHandle(AsHandle(fFd));
}

int TFileLock::LastByte() const {
  win::THandle file(OpenShared(fPath, GENERIC_READ));
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart == 0) return -1;
  LARGE_INTEGER at{};
  at.QuadPart = size.QuadPart - 1;
  unsigned char last = 0;
  DWORD read = 0;
  if (!SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN) ||
      !ReadFile(file.Get(), &last, 1, &read, nullptr) || read != 1)
    return -1;
  return last;
}

void TFileLock::Append(std::string_view text) {
  win::THandle file(OpenShared(fPath, FILE_APPEND_DATA));
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD chunk = text.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(text.size());
    if (!WriteFile(file.Get(), text.data(), chunk, &written, nullptr) || written == 0)
      Raise(GetLastError(), fPath);
    text.remove_prefix(written);
  }
}

}  // namespace tarvo::platform
