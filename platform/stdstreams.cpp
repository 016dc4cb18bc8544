// Standard streams over read and write on descriptors 0, 1 and 2.
#include "platform/stdstreams.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/input_lines.h"

namespace tarvo::platform {
namespace {

constexpr int kIn = 0;

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

int64_t ReadSome(char* buffer, size_t size) {
  ssize_t n;
  while ((n = read(kIn, buffer, size)) < 0 && errno == EINTR) {
  }
  return n;
}

void SeekTo(int64_t offset) {
  lseek(kIn, static_cast<off_t>(offset), SEEK_SET);
}

}  // namespace

void GuardStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open gives the lowest free number, which is this one.
    const int opened = open("/dev/null", fd == kIn ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

int WriteStandardOutput(std::string_view text) {
  return WriteAll(1, text);
}

int WriteStandardError(std::string_view text) {
  return WriteAll(2, text);
}

bool ReadStandardInputLine(std::string& line) {
  struct stat st {};
  const off_t start = fstat(kIn, &st) == 0 && S_ISREG(st.st_mode) ? lseek(kIn, 0, SEEK_CUR) : -1;
  return ReadInputLine(ReadSome, SeekTo, start, line);
}

std::string ReadStandardInputAll() {
  return ReadInputAll(ReadSome);
}

}  // namespace tarvo::platform
