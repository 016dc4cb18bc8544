// Raw file handles over POSIX descriptors.
#include "platform/filehandles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarvo::platform {

namespace {

// New files get the usual permissions; the process's umask narrows them.
constexpr mode_t kNewFileMode = 0666;

// Zero means that no lock is wanted; LOCK_SH and LOCK_EX are both non-zero, so it cannot be
// mistaken for either.
int LockFor(FileShare share) {
  switch (share) {
    case FileShare::Exclusive:
    case FileShare::DenyRead:
      return LOCK_EX;
    case FileShare::DenyWrite:
      return LOCK_SH;
    case FileShare::Compat:
    case FileShare::DenyNone:
      break;
  }
  return 0;
}

// Takes the lock [share] asks for without waiting; on failure the handle is closed.
int Locked(int handle, FileShare share) {
  const int lock = LockFor(share);
  // A failed open passes through here with its errno untouched.
  if (handle == kInvalidHandle || lock == 0) return handle;
  if (flock(handle, lock | LOCK_NB) == 0) return handle;
  // close may change errno, so the reason the lock failed is kept and put back for LastErrorText.
  const int saved = errno;
  close(handle);
  errno = saved;
  return kInvalidHandle;
}

int OpenFlags(FileAccess access) {
  switch (access) {
    case FileAccess::Write:
      return O_WRONLY;
    case FileAccess::ReadWrite:
      return O_RDWR;
    case FileAccess::Read:
      break;
  }
  return O_RDONLY;
}

}  // namespace

int CreateFileHandle(const std::string& path, FileShare share) {
  // Truncating only after the lock is held keeps a locked file's content safe.
  const int handle = Locked(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kNewFileMode), share);
  if (handle != kInvalidHandle && ftruncate(handle, 0) != 0) {
    const int saved = errno;
    close(handle);
    errno = saved;
    return kInvalidHandle;
  }
  return handle;
}

int OpenFileHandle(const std::string& path, FileAccess access, FileShare share) {
  return Locked(open(path.c_str(), OpenFlags(access) | O_CLOEXEC), share);
}

void CloseFileHandle(int handle) {
  if (handle != kInvalidHandle) close(handle);
}

// One read may deliver less than asked, so the loop goes on until count is reached or the file
// ends. With count 10 and 6 bytes left, it reads 6, then 0, and returns 6.
int64_t ReadFileHandle(int handle, void* buffer, int64_t count) {
  int64_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t n = read(handle, out + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // An error discards the count of bytes already read, although they are in the buffer and the
    // file position has moved.
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t WriteFileHandle(int handle, const void* buffer, int64_t count) {
  int64_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = write(handle, in + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // Unlike reading, a failure after some progress reports that progress: if 60 of 100 bytes go
    // out and the next write fails, the result is 60. Callers must compare it with count, not just
    // test for -1.
    if (n <= 0) return done > 0 ? done : -1;
    done += n;
  }
  return done;
}

int64_t SeekFileHandle(int handle, int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Beginning ? SEEK_SET
                     : origin == SeekOrigin::Current ? SEEK_CUR
                                                     : SEEK_END;
  return lseek(handle, offset, whence);
}

bool ResizeFileHandle(int handle, int64_t size) {
  return size >= 0 && ftruncate(handle, size) == 0;
}

// errno belongs to the calling thread and later calls may overwrite it, so ask directly after the
// failure.
std::string LastErrorText() {
  return std::strerror(errno);
}

}  // namespace tarvo::platform
