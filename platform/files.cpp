// File-system access through std::filesystem and POSIX file descriptors.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

namespace tarvo::platform {

namespace {

// Read in pieces of this size: large enough for few system calls, small on the stack.
constexpr size_t kReadChunk = 65536;

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fFd(fd) {}
  ~TFileDescriptor() {
    if (fFd >= 0) ::close(fFd);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return fFd; }

 private:
  int fFd;
};

[[noreturn]] void RaiseErrno(const std::string& path) {
  throw std::system_error(errno, std::generic_category(), path);
}

}  // namespace

// A plain stat: every run of a script asks this first, and a path object of the standard
// library would be built, parsed and paged in just to ask the same question.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

std::string ReadWholeFile(const std::string& path, uint64_t maxBytes) {
  TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) RaiseErrno(path);
  std::string content;
  // The size is only a hint: the file may change while it is read.
  struct stat info {};
  if (::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    if (static_cast<uint64_t>(info.st_size) > maxBytes) throw std::bad_alloc();
    content.reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[kReadChunk];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseErrno(path);
    if (n == 0) return content;
    if (static_cast<uint64_t>(n) > maxBytes - content.size()) throw std::bad_alloc();
    content.append(buffer, static_cast<size_t>(n));
  }
}

std::string AbsolutePath(const std::string& name) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(name, ec);
  return ec ? name : p.lexically_normal().string();
}

std::string ShortPathName(const std::string& path) {
  return PathExists(path) ? path : std::string();
}

bool SetCurrentFolder(const std::string& folder) {
  return !folder.empty() && ::chdir(folder.c_str()) == 0;
}

}  // namespace tarvo::platform
