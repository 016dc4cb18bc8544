// The replacing file copy: a temporary copy beside the destination, moved over it with
// MoveFileExW, which replaces the old file in one step.
#include "platform/filecopy.h"

#include <atomic>

#include "platform/win/wide.h"

namespace tarvo::platform {
namespace {

constexpr int kOpenAttempts = 3;
constexpr int kOpenRetryMs = 10;
constexpr DWORD kCopyBlock = 65536;
constexpr int kTempNameAttempts = 16;
constexpr const wchar_t* kTempPrefix = L"~tarvo-copy-";

HANDLE OpenSource(const std::wstring& source) {
  for (int attempt = 1;; ++attempt) {
    HANDLE file = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file != INVALID_HANDLE_VALUE || attempt == kOpenAttempts) return file;
    ::Sleep(kOpenRetryMs);
  }
}

// A new file beside [dest] with [attributes]; its name goes to [tempName].
HANDLE CreateTemporary(const std::wstring& dest, DWORD attributes, std::wstring& tempName) {
  static std::atomic<unsigned> counter{0};
  const size_t cut = dest.find_last_of(L"\\:");
  const std::wstring folder = cut == std::wstring::npos ? L"" : dest.substr(0, cut + 1);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    tempName = folder + kTempPrefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(counter.fetch_add(1));
    HANDLE file =
        CreateFileW(tempName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool CopyContent(HANDLE from, HANDLE to) {
  char block[kCopyBlock];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(from, block, sizeof block, &n, nullptr)) return false;
    if (n == 0) return true;
    for (DWORD done = 0; done < n;) {
      DWORD written = 0;
      if (!WriteFile(to, block + done, n - done, &written, nullptr) || written == 0) return false;
      done += written;
    }
  }
}

}  // namespace

bool CopyFileReplacing(const std::string& source, const std::string& dest, bool preserveTime) {
  win::THandle from(OpenSource(win::SystemPath(source)));
  BY_HANDLE_FILE_INFORMATION src{};
  if (!from.Valid() || GetFileType(from.Get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(from.Get(), &src) ||
      (src.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  const std::wstring target = win::SystemPath(dest);
  // An existing destination keeps its attributes (read-only aside, which would stop the move);
  // a new one gets the source's.
  const DWORD old = GetFileAttributesW(target.c_str());
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  const DWORD kept = (old != INVALID_FILE_ATTRIBUTES ? old : src.dwFileAttributes) &
                     (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  std::wstring tempName;
  win::THandle to(CreateTemporary(target, kept | FILE_ATTRIBUTE_NORMAL, tempName));
  if (!to.Valid()) return false;
  bool filled = CopyContent(from.Get(), to.Get());
  if (filled && preserveTime)
    filled = SetFileTime(to.Get(), nullptr, nullptr, &src.ftLastWriteTime) != 0;
  const bool closed = CloseHandle(to.Release()) != 0;
  if (filled && closed &&
      MoveFileExW(tempName.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(tempName.c_str());
  return false;
}

}  // namespace tarvo::platform
