// Folder and file-name operations over POSIX calls.
#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace tarvo::platform {

namespace {

// Folders that the tree creation makes: everyone may read and enter, the process's mask decides.
constexpr mode_t kFolderMode = 0777;

// The first year a two-second time stamp holds; earlier years give negative keys, which still
// order correctly.
constexpr int kDosEpochYear = 1980;

bool IsHidden(const char* name) {
  return name[0] == '.';
}

// The kind of the entry [e] in the open folder [dirFd]: 'f' file, 'd' folder, 0 anything else
// (including a link to a folder and an entry that vanished meanwhile). The kind the folder
// itself records spares a look at the entry for all but links and file systems that record none.
char EntryKind(int dirFd, const dirent& e) {
  if (e.d_type == DT_REG) return 'f';
  if (e.d_type == DT_DIR) return 'd';
  if (e.d_type != DT_LNK && e.d_type != DT_UNKNOWN) return 0;
  const char* name = e.d_name;
  struct stat link;
  if (::fstatat(dirFd, name, &link, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  if (S_ISDIR(link.st_mode)) return 'd';
  struct stat target;
  if (::fstatat(dirFd, name, &target, 0) != 0) return 0;
  return S_ISREG(target.st_mode) ? 'f' : 0;
}

}  // namespace

std::vector<TFolderEntry> ReadFolder(const std::string& folder) {
  std::vector<TFolderEntry> entries;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* e = ::readdir(dir)) {
    if (IsHidden(e->d_name)) continue;
    const char kind = EntryKind(::dirfd(dir), *e);
    if (kind != 0) entries.push_back({e->d_name, kind == 'd'});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
  return entries;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::string& path) {
  return ::mkdir(path.c_str(), kFolderMode) == 0;
}

bool CreateFolderTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return IsFolder(path);
}

bool RemoveFolder(const std::string& path) {
  return ::rmdir(path.c_str()) == 0;
}

bool DeleteFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool MoveNoReplace(const std::string& oldName, const std::string& newName) {
  if (::renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace move: check first, at the risk of a race.
  struct stat st;
  if (::lstat(newName.c_str(), &st) == 0) return false;
  return ::rename(oldName.c_str(), newName.c_str()) == 0;
}

int64_t FileDosTime(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  struct tm local;
  if (::localtime_r(&st.st_mtim.tv_sec, &local) == nullptr) return -1;
  const int64_t year = local.tm_year + 1900 - kDosEpochYear;
  return (year << 25) | (int64_t{local.tm_mon + 1} << 21) | (int64_t{local.tm_mday} << 16) |
         (int64_t{local.tm_hour} << 11) | (int64_t{local.tm_min} << 5) | (local.tm_sec / 2);
}

}  // namespace tarvo::platform
