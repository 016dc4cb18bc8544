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

namespace tarvo::platform {

namespace {

// Another program may hold the source briefly (a compiler still closing it): three tries,
// 10 milliseconds apart.
constexpr int kOpenAttempts = 3;
constexpr int kOpenRetryMs = 10;
// Large enough for few system calls, small enough for the stack.
constexpr size_t kCopyBlock = 65536;
// Temporary names collide only with leftovers of another process; a few tries suffice.
constexpr int kTempNameAttempts = 16;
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

int OpenSource(const std::string& source) {
  for (int attempt = 1;; ++attempt) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 || attempt == kOpenAttempts) return fd;
    Sleep(kOpenRetryMs);
  }
}

// A link at [dest] is followed, so the file it names is replaced and the link stays.
std::string ResolvedDest(const std::string& dest) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(dest, ec)) return dest;
  char resolved[PATH_MAX];
  return ::realpath(dest.c_str(), resolved) != nullptr ? std::string(resolved) : dest;
}

// Creates a new file beside [dest] with [mode] (less the process's mask); its name goes to
// [tempName]. -1 when none can be created.
int CreateTemporary(const std::string& dest, mode_t mode, std::string& tempName) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path folder = std::filesystem::path(dest).parent_path();
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::string name =
        kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    tempName = (folder / name).string();
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool CopyContent(int from, int to) {
  char block[kCopyBlock];
  for (;;) {
    const ssize_t n = ::read(from, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, block, static_cast<size_t>(n))) return false;
  }
}

// Content, permission bits and (with [sourceTime]) time of the finished temporary file.
bool FillTemporary(int from, int to, const struct stat* oldDest, const timespec* sourceTime) {
  if (!CopyContent(from, to)) return false;
  if (oldDest != nullptr && ::fchmod(to, oldDest->st_mode & 07777) != 0) return false;
  if (sourceTime == nullptr) return true;
  const timespec times[2] = {{0, UTIME_OMIT}, *sourceTime};
  return ::futimens(to, times) == 0;
}

}  // namespace

bool CopyFileReplacing(const std::string& source, const std::string& dest, bool preserveTime) {
  TFd from(OpenSource(source));
  struct stat src;
  if (from.Get() < 0 || ::fstat(from.Get(), &src) != 0 || !S_ISREG(src.st_mode)) return false;

  const std::string target = ResolvedDest(dest);
  struct stat old;
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) return false;

  std::string tempName;
  TFd to(CreateTemporary(target, src.st_mode & 0777, tempName));
  if (to.Get() < 0) return false;
  const bool filled = FillTemporary(from.Get(), to.Get(), replacing ? &old : nullptr,
                                    preserveTime ? &src.st_mtim : nullptr);
  if (to.Close() && filled && ::rename(tempName.c_str(), target.c_str()) == 0) return true;
  ::unlink(tempName.c_str());
  return false;
}

}  // namespace tarvo::platform
