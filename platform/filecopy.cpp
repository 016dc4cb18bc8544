// The replacing file copy over POSIX file descriptors.
#include "platform/filecopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/process.h"
#include "platform/replacefile.h"

namespace tarvo::platform {

namespace {

// Another program may hold the source briefly (a compiler still closing it): three tries,
// 10 milliseconds apart.
constexpr int kOpenAttempts = 3;
constexpr int kOpenRetryMs = 10;
// Large enough for few system calls, small enough for the stack.
constexpr size_t kCopyBlock = 65536;
constexpr const char* kTempPrefix = ".tarvo-copy-";

class TFd {
 public:
  explicit TFd(int fd = -1) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  void Reset(int fd) {
    if (FFd >= 0) ::close(FFd);
    FFd = fd;
  }
  // Closes now, so that a failing close (a full disk on a network share) is seen.
  bool Close() {
    const int fd = FFd;
    FFd = -1;
    return ::close(fd) == 0;
  }

 private:
  int FFd;
};

// The source opened for reading, or -1; only a regular file is opened, so a FIFO never blocks.
int OpenSource(const std::string& source) {
  struct stat info {};
  if (::stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  for (int attempt = 1;; ++attempt) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      return fd;
    }
    if (attempt == kOpenAttempts) return fd;
    Sleep(kOpenRetryMs);
  }
}

bool CopyContent(int from, TFileReplacement& to) {
  char block[kCopyBlock];
  for (;;) {
    const ssize_t n = ::read(from, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    to.Write(block, static_cast<size_t>(n));
  }
}

}  // namespace

bool CopyFileReplacing(const std::string& source, const std::string& dest, bool preserveTime) {
  TFd from(OpenSource(source));
  struct stat src;
  if (from.Get() < 0 || ::fstat(from.Get(), &src) != 0 || !S_ISREG(src.st_mode)) return false;
  // A device or FIFO at [dest] is no file to copy over.
  struct stat old;
  if (::stat(dest.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) return false;
  try {
    TFileReplacement to(dest, kTempPrefix, src.st_mode & 0777);
    if (!CopyContent(from.Get(), to)) return false;
    to.Commit();
  } catch (const std::system_error&) {
    return false;
  }
  // The time is set by name, once the file has its final one.
  if (!preserveTime) return true;
  const timespec times[2] = {{0, UTIME_OMIT}, src.st_mtim};
  return ::utimensat(AT_FDCWD, dest.c_str(), times, 0) == 0;
}

}  // namespace tarvo::platform
