// Line reading shared by the POSIX and the Windows standard input.
#include "platform/input_lines.h"

#include <string_view>

namespace tarvo::platform {
namespace {

constexpr size_t kChunk = 65536;

// From a file a line is read in chunks, and the position put back to just past it.
bool ReadLineSeeking(TReadSome read, TSeekTo seek, int64_t start, std::string& line) {
  char buffer[kChunk];
  int64_t offset = start;
  bool any = false;
  while (true) {
    const int64_t n = read(buffer, sizeof buffer);
    if (n <= 0) return any;
    any = true;
    const std::string_view chunk(buffer, static_cast<size_t>(n));
    const size_t end = chunk.find('\n');
    if (end != std::string_view::npos) {
      line.append(chunk.substr(0, end));
      seek(offset + static_cast<int64_t>(end) + 1);
      return true;
    }
    line.append(chunk);
    offset += n;
  }
}

// From a pipe or terminal nothing can be put back, so a line is read byte by byte.
bool ReadLineByBytes(TReadSome read, std::string& line) {
  char c = 0;
  bool any = false;
  while (read(&c, 1) == 1) {
    any = true;
    if (c == '\n') return true;
    line += c;
  }
  return any;
}

}  // namespace

bool ReadInputLine(TReadSome read, TSeekTo seek, int64_t start, std::string& line) {
  line.clear();
  const bool found =
      start >= 0 ? ReadLineSeeking(read, seek, start, line) : ReadLineByBytes(read, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return found;
}

std::string ReadInputAll(TReadSome read) {
  std::string text;
  char buffer[kChunk];
  int64_t n;
  while ((n = read(buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  return text;
}

}  // namespace tarvo::platform
