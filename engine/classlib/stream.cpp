// The stream operations every stream shares.
#include "engine/classlib/stream.h"

#include <algorithm>
#include <vector>

#include "engine/classlib/errors.h"

namespace tarvo::classlib {

namespace {

// Large enough to copy quickly, small enough to sit on any heap without notice.
constexpr int64_t kCopyBufferSize = 64 * 1024;

}  // namespace

// constinit builds the record at compile time, so code running during start-up can read it
// whatever the initialization order.
constinit const executor::TPSClassInfo kStreamClass{"TStream", &kObjectClass, {}};

int64_t TStream::Size() {
  // Finding the end moves the position, so it is noted first and restored last: at 4 of 10 bytes
  // the seeks go to 4, 10, 4.
  const int64_t position = Seek(0, TSeekOrigin::soCurrent);
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int64_t) {
  throw EStreamError("Stream of class " + std::string(ClassName()) + " cannot change its size");
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    // Rewinding comes before Size, which leaves the position where it found it, here at the start.
    source.SetPosition(0);
    count = source.Size();
  }
  std::vector<char> buffer(static_cast<size_t>(std::clamp<int64_t>(count, 1, kCopyBufferSize)));
  // 100000 bytes go as 65536 and then 34464; an empty source skips the loop.
  for (int64_t left = count; left > 0;) {
    const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(buffer.size()));
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

}  // namespace tarvo::classlib
