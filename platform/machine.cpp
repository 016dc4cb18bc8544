// Machine facts over POSIX: gethostname, sysconf, $TMPDIR and exclusive file creation.
#include "platform/machine.h"

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace tarvo::platform {

namespace {

// Four hex digits give 65536 names; all of them are tried before giving up.
constexpr unsigned kTempNames = 0x10000;

}  // namespace

std::string ComputerName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

uint64_t PhysicalMemoryBytes() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

std::string SystemFolder() {
  return "/";
}

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir && *dir ? dir : "/tmp";
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::string CreateUniqueTempFile(const std::string& folder) {
  // Start from a number of this process so parallel callers rarely meet.
  const unsigned start = static_cast<unsigned>(getpid()) * 7919u;
  for (unsigned i = 0; i < kTempNames; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "~%X.tmp", (start + i) % kTempNames);
    const std::string path = folder + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

std::string ExecutablePath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

}  // namespace tarvo::platform
