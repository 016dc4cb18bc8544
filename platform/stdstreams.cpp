// Standard streams over read and write on descriptors 0, 1 and 2.
#include "platform/stdstreams.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::platform {
namespace {

constexpr int kIn = 0;
constexpr size_t kChunk = 65536;

int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

ssize_t ReadSome(void* buffer, size_t size) {
  ssize_t n;
  while ((n = read(kIn, buffer, size)) < 0 && errno == EINTR) {
  }
  return n;
}

// From a regular file a line is read in chunks, and the file offset put back to just past it.
bool ReadLineSeeking(std::string& line, off_t start) {
  char buffer[kChunk];
  off_t offset = start;
  bool any = false;
  while (true) {
    const ssize_t n = ReadSome(buffer, sizeof buffer);
    if (n <= 0) return any;
    any = true;
    const std::string_view chunk(buffer, static_cast<size_t>(n));
    const size_t end = chunk.find('\n');
    if (end != std::string_view::npos) {
      line.append(chunk.substr(0, end));
      lseek(kIn, offset + static_cast<off_t>(end) + 1, SEEK_SET);
      return true;
    }
    line.append(chunk);
    offset += n;
  }
}

// From a pipe or terminal nothing can be put back, so a line is read byte by byte.
bool ReadLineByBytes(std::string& line) {
  char c = 0;
  bool any = false;
  while (ReadSome(&c, 1) == 1) {
    any = true;
    if (c == '\n') return true;
    line += c;
  }
  return any;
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
  line.clear();
  struct stat st {};
  const off_t start = fstat(kIn, &st) == 0 && S_ISREG(st.st_mode) ? lseek(kIn, 0, SEEK_CUR) : -1;
  const bool found = start >= 0 ? ReadLineSeeking(line, start) : ReadLineByBytes(line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return found;
}

std::string ReadStandardInputAll() {
  std::string text;
  char buffer[kChunk];
  ssize_t n;
  while ((n = ReadSome(buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  return text;
}

}  // namespace tarvo::platform
