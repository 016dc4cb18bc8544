// Folder and file-name operations over the wide-character file API.
#include "platform/win/wide.h"
// After windows.h, whose DeleteFile macro wide.h undoes.
#include "platform/folders.h"

#include <algorithm>

namespace tarvo::platform {
namespace {

constexpr int kDosEpochYear = 1980;

bool IsHidden(const WIN32_FIND_DATAW& e) {
  return e.cFileName[0] == L'.' || (e.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

DWORD Attributes(const std::string& path) {
  return GetFileAttributesW(win::SystemPath(path).c_str());
}

}  // namespace

std::vector<TFolderEntry> ReadFolder(const std::string& folder) {
  std::vector<TFolderEntry> entries;
  std::wstring pattern = win::SystemPath(folder.empty() ? "." : folder);
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW e{};
  HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &e, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    if (IsHidden(e)) continue;
    const bool isFolder = (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A linked folder (a junction or symbolic link) may lead back up the tree.
    if (isFolder && (e.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
    if ((e.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) continue;
    entries.push_back({win::Narrow(e.cFileName), isFolder});
  } while (FindNextFileW(find, &e));
  FindClose(find);
  std::sort(entries.begin(), entries.end(),
            [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
  return entries;
}

bool IsFolder(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateFolder(const std::string& path) {
  return CreateDirectoryW(win::SystemPath(path).c_str(), nullptr) != 0;
}

bool CreateFolderTree(const std::string& path) {
  if (path.empty() || IsFolder(path)) return !path.empty();
  std::string parent = path;
  while (!parent.empty() && (parent.back() == '\\' || parent.back() == '/'))
    parent.pop_back();
  const size_t cut = parent.find_last_of("\\/");
  // A drive ("C:") or the root of a share is there or not; nothing above it is made.
  if (cut != std::string::npos && cut > 0 && parent[cut - 1] != ':')
    CreateFolderTree(parent.substr(0, cut));
  CreateFolder(parent);
  return IsFolder(path);
}

bool RemoveFolder(const std::string& path) {
  return RemoveDirectoryW(win::SystemPath(path).c_str()) != 0;
}

bool DeleteFile(const std::string& path) {
  return DeleteFileW(win::SystemPath(path).c_str()) != 0;
}

bool MoveNoReplace(const std::string& oldName, const std::string& newName) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when [newName] exists.
  return MoveFileExW(win::SystemPath(oldName).c_str(), win::SystemPath(newName).c_str(),
                     MOVEFILE_COPY_ALLOWED) != 0;
}

int64_t FileDosTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(win::SystemPath(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return -1;
  FILETIME local{};
  SYSTEMTIME t{};
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &t))
    return -1;
  const int64_t year = int64_t{t.wYear} - kDosEpochYear;
  return (year << 25) | (int64_t{t.wMonth} << 21) | (int64_t{t.wDay} << 16) |
         (int64_t{t.wHour} << 11) | (int64_t{t.wMinute} << 5) | (t.wSecond / 2);
}

}  // namespace tarvo::platform
