// File replacement over POSIX descriptors: temporary file, fsync and rename, or in place.
#include "platform/replacefile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace tarvo::platform {

namespace {

// Temporary names collide only with leftovers of another process; a few tries suffice.
constexpr int kTempNameAttempts = 16;

[[noreturn]] void Raise(int error, const std::string& path) {
  throw std::system_error(error != 0 ? error : EIO, std::generic_category(), path);
}

// A link at [path] is followed, so the file it names gets the content and the link stays.
std::string Resolved(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The descriptor [fd] holds.
int Fd(intptr_t fd) {
  return static_cast<int>(fd);
}

bool ProcessGone(long pid) {
  return pid > 0 && pid <= INT_MAX && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

void RemoveDeadTemporaries(const std::string& path, std::string_view tempPrefix) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(tempPrefix)) continue;
    char* after = nullptr;
    const long pid = std::strtol(name.c_str() + tempPrefix.size(), &after, 10);
    if (after == nullptr || *after != '-' || !ProcessGone(pid)) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored)) std::filesystem::remove(it->path(), ignored);
  }
}

TFileReplacement::TFileReplacement(const std::string& path, std::string_view tempPrefix,
                                   unsigned newMode)
    : fTarget(Resolved(path)) {
  struct stat old {};
  const bool exists = ::stat(fTarget.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) Raise(errno, fTarget);
  if (exists && !S_ISREG(old.st_mode)) {
    // A device or FIFO takes the content itself; a folder or socket refuses it at the open.
    OpenInPlace(false);
    return;
  }
  if (exists && ::access(fTarget.c_str(), W_OK) != 0) Raise(errno, fTarget);
  // Another link to the file would keep the old content under its other name.
  if (exists && old.st_nlink > 1) {
    OpenInPlace(true);
    return;
  }
  RemoveDeadTemporaries(fTarget, tempPrefix);
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path folder = std::filesystem::path(fTarget).parent_path();
  const mode_t mode = exists ? (old.st_mode & 07777) : static_cast<mode_t>(newMode);
  for (int attempt = 0; attempt < kTempNameAttempts && fFd < 0; ++attempt) {
    const std::string name = std::string(tempPrefix) + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1));
    fTempName = (folder / name).string();
    fFd = ::open(fTempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fFd < 0 && errno != EEXIST) break;
  }
  if (fFd < 0) {
    const int error = errno;
    fTempName.clear();
    // A folder the user may not write to still lets a file in it be written.
    if (exists && (error == EACCES || error == EPERM || error == EROFS)) {
      OpenInPlace(true);
      return;
    }
    Raise(error, fTarget);
  }
  if (!exists) return;
  // The process's mask must not narrow the old mode; a file of another owner or group stays
  // theirs, and when that cannot be, the file is written in place instead.
  const bool kept =
      ::fchmod(Fd(fFd), mode) == 0 && ((old.st_uid == ::geteuid() && old.st_gid == ::getegid()) ||
                                       ::fchown(Fd(fFd), old.st_uid, old.st_gid) == 0);
  if (!kept) {
    Discard();
    OpenInPlace(true);
  }
}

void TFileReplacement::Write(const void* data, size_t size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(Fd(fFd), at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Raise(n < 0 ? errno : EIO, fTarget);
    at += n;
    size -= static_cast<size_t>(n);
  }
}

TFileReplacement::~TFileReplacement() {
  Discard();
}

void TFileReplacement::OpenInPlace(bool truncate) {
  // Non-blocking for the open only: a FIFO without a reader is an error, not a wait.
  fFd = ::open(fTarget.c_str(),
               O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (truncate ? O_TRUNC : 0));
  if (fFd < 0) Raise(errno, fTarget);
  const int flags = ::fcntl(Fd(fFd), F_GETFL);
  if (flags >= 0) ::fcntl(Fd(fFd), F_SETFL, flags & ~O_NONBLOCK);
}

void TFileReplacement::Discard() {
  if (fFd >= 0) ::close(static_cast<int>(std::exchange(fFd, -1)));
  if (!fTempName.empty()) ::unlink(fTempName.c_str());
  fTempName.clear();
}

void TFileReplacement::Commit() {
  struct stat info {};
  const bool regular = ::fstat(Fd(fFd), &info) == 0 && S_ISREG(info.st_mode);
  // The content is on the disk before the name points at it: a crash leaves old or new.
  if (regular && ::fsync(Fd(fFd)) != 0) {
    const int error = errno;
    Discard();
    Raise(error, fTarget);
  }
  // Some file systems report a failed write only when the file is closed.
  if (::close(static_cast<int>(std::exchange(fFd, -1))) != 0) {
    const int error = errno;
    Discard();
    Raise(error, fTarget);
  }
  if (fTempName.empty()) return;
  if (::rename(fTempName.c_str(), fTarget.c_str()) != 0) {
    const int error = errno;
    Discard();
    Raise(error, fTarget);
  }
  fTempName.clear();
}

TFileLock::TFileLock(const std::string& path) : fPath(Resolved(path)) {
  for (;;) {
    const int fd =
        ::open(fPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) Raise(errno, fPath);
    fFd = fd;
    struct stat held {};
    if (::fstat(fd, &held) != 0) Raise(errno, fPath);
    if (!S_ISREG(held.st_mode)) Raise(EINVAL, fPath);
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) Raise(errno, fPath);
    struct stat now {};
    if (::stat(fPath.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino)
      return;
    // Renamed over while waiting: the file by that name now is another.
    ::close(static_cast<int>(std::exchange(fFd, -1)));
  }
}

TFileLock::~TFileLock() {
  if (fFd >= 0) ::close(static_cast<int>(fFd));
}

int TFileLock::LastByte() const {
  struct stat info {};
  if (::fstat(Fd(fFd), &info) != 0) Raise(errno, fPath);
  unsigned char last = 0;
  if (info.st_size == 0 || ::pread(Fd(fFd), &last, 1, info.st_size - 1) != 1) return -1;
  return last;
}

void TFileLock::Append(std::string_view text) {
  const int flags = ::fcntl(Fd(fFd), F_GETFL);
  if (flags < 0 || ::fcntl(Fd(fFd), F_SETFL, (flags & ~O_NONBLOCK) | O_APPEND) != 0)
    Raise(errno, fPath);
  while (!text.empty()) {
    const ssize_t n = ::write(Fd(fFd), text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Raise(n < 0 ? errno : EIO, fPath);
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace tarvo::platform
