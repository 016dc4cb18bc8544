// The concrete streams. Positions before the start of a stream are refused the same way by
// every stream: the position stays and Seek answers -1, as the file system does for handles.
#include "engine/classlib/streams.h"

#include <algorithm>
#include <cstring>

#include "builtins/paths.h"
#include "engine/executor/pshelpers.h"
#include "platform/filehandles.h"

namespace tarvo::classlib {

// Implements the byte streams over two kinds of storage: platform file handles, and memory the
// stream holds itself. The handle and file streams pass each call to the platform, which keeps the
// position, while the string and memory streams keep their own position and share the same helpers
// for seeking and reading. Those helpers let a position lie past the end but not before the start.
// In the memory streams FSize marks the content and FMemory may be longer, so writes first secure
// room, then copy, then move size and position. Loading and saving go through the general stream
// calls, with a short-lived file stream when a file is named.
const executor::TPSClassInfo kHandleStreamClass{"THandleStream", &kStreamClass, {}};
const executor::TPSClassInfo kFileStreamClass{"TFileStream", &kHandleStreamClass, {}};
const executor::TPSClassInfo kStringStreamClass{"TStringStream", &kStreamClass, {}};
const executor::TPSClassInfo kCustomMemoryStreamClass{"TCustomMemoryStream", &kStreamClass, {}};
const executor::TPSClassInfo kMemoryStreamClass{"TMemoryStream", &kCustomMemoryStreamClass, {}};
const executor::TPSClassInfo kResourceStreamClass{"TResourceStream", &kCustomMemoryStreamClass, {}};

namespace {

constexpr std::string_view kMemoryStreamError = "Out of memory while expanding memory stream";

// The position [offset] from [origin] names, for a stream at [position] holding [size] bytes.
int64_t SeekTarget(int64_t offset, TSeekOrigin origin, int64_t position, int64_t size) {
  switch (origin) {
    case TSeekOrigin::soCurrent:
      return position + offset;
    case TSeekOrigin::soEnd:
      return size + offset;
    case TSeekOrigin::soBeginning:
      break;
  }
  return offset;
}

// Moves [position] to the target of a seek unless it lies before the start.
int64_t SeekWithin(int64_t offset, TSeekOrigin origin, int64_t& position, int64_t size) {
  // With 10 bytes and the position at 4, an offset of -3 from the end gives 7, and -5 from the
  // current position gives -1, which leaves the position at 4. Targets beyond the size are
  // accepted as they are.
  const int64_t target = SeekTarget(offset, origin, position, size);
  if (target < 0) return -1;
  position = target;
  return position;
}

// Copies up to [count] bytes of [data] (of [size] bytes) from [position] on into [buffer].
int64_t ReadFrom(const char* data, int64_t size, int64_t& position, void* buffer, int64_t count) {
  // The outer clamp covers a position past the end and the inner max a negative count; both give 0
  // and leave the position alone. With size 10 and position 8, a count of 5 reads 2 bytes; at
  // position 12 it reads none.
  const int64_t n = std::clamp<int64_t>(size - position, 0, std::max<int64_t>(count, 0));
  if (n > 0) std::memcpy(buffer, data + position, static_cast<size_t>(n));
  position += n;
  return n;
}

platform::SeekOrigin PlatformOrigin(TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::soCurrent:
      return platform::SeekOrigin::Current;
    case TSeekOrigin::soEnd:
      return platform::SeekOrigin::End;
    case TSeekOrigin::soBeginning:
      break;
  }
  return platform::SeekOrigin::Beginning;
}

platform::FileShare ShareOf(uint16_t mode) {
  // Only the sharing bits count here, so fmOpenReadWrite | fmShareDenyNone (0x0042) is matched as
  // 0x0040. A mode without a sharing value falls to Compat.
  switch (mode & 0xF0) {
    case fmShareExclusive:
      return platform::FileShare::Exclusive;
    case fmShareDenyWrite:
      return platform::FileShare::DenyWrite;
    case fmShareDenyRead:
      return platform::FileShare::DenyRead;
    case fmShareDenyNone:
      return platform::FileShare::DenyNone;
    default:
      return platform::FileShare::Compat;
  }
}

platform::FileAccess AccessOf(uint16_t mode) {
  switch (mode & 0x03) {
    case fmOpenWrite:
      return platform::FileAccess::Write;
    case fmOpenReadWrite:
      return platform::FileAccess::ReadWrite;
    default:
      return platform::FileAccess::Read;
  }
}

std::string FileErrorText(std::string_view what, const std::string& fileName) {
  // The reason comes from the platform's last error, so this has to run before another platform
  // call can replace it.
  return std::string(what) + " file \"" + fileName + "\". " + platform::LastErrorText();
}

}  // namespace

// ---- THandleStream ----

int64_t THandleStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  // A negative result from the platform becomes 0, so callers see a failure as no bytes moved.
  return std::max<int64_t>(platform::ReadFileHandle(FHandle, buffer, count), 0);
}

int64_t THandleStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  return std::max<int64_t>(platform::WriteFileHandle(FHandle, buffer, count), 0);
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  return platform::SeekFileHandle(FHandle, offset, PlatformOrigin(origin));
}

void THandleStream::SetSize(int64_t newSize) {
  // The position is taken before the resize, because a shrinking file can leave it beyond the new
  // end. At position 100, a new size of 40 moves it to 40; a growing file leaves it where it was.
  const int64_t position = Position();
  if (!platform::ResizeFileHandle(FHandle, newSize))
    throw EStreamError("Cannot set the size of the stream. " + platform::LastErrorText());
  if (position > newSize) SetPosition(newSize);
}

// ---- TFileStream ----

TFileStream::TFileStream(std::string_view fileName, uint16_t mode)
    : THandleStream(platform::kInvalidHandle), FFileName(fileName) {
  const std::string path = builtins::NativePath(fileName);
  // fmCreate has to be compared whole and first: its bits would otherwise pass through the masks
  // of AccessOf and ShareOf and be taken for an ordinary open.
  if (mode == fmCreate) {
    FHandle = platform::CreateFileHandle(path, platform::FileShare::Compat);
    if (FHandle == platform::kInvalidHandle)
      throw EFCreateError(FileErrorText("Cannot create", FFileName));
    return;
  }
  FHandle = platform::OpenFileHandle(path, AccessOf(mode), ShareOf(mode));
  // Throwing from the constructor means the destructor of this class does not run, so no invalid
  // handle reaches CloseFileHandle.
  if (FHandle == platform::kInvalidHandle)
    throw EFOpenError(FileErrorText("Cannot open", FFileName));
}

TFileStream::~TFileStream() {
  platform::CloseFileHandle(FHandle);
}

// ---- TStringStream ----

TStringStream::TStringStream(std::string_view text) {
  FCharge.Set(text.size());
  FDataString = text;
}

void TStringStream::Resize(int64_t size) {
  // The new size is charged before the string takes it, keeping FCharge in step with the length of
  // FDataString.
  FCharge.Set(static_cast<uint64_t>(size));
  FDataString.resize(static_cast<size_t>(size));
}

int64_t TStringStream::Read(void* buffer, int64_t count) {
  return ReadFrom(FDataString.data(), static_cast<int64_t>(FDataString.size()), FPosition, buffer,
                  count);
}

int64_t TStringStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const int64_t end = FPosition + count;
  if (end > kMaxMemoryStreamSize) throw EStreamError(std::string(kMemoryStreamError));
  // The text only grows here; a write inside it keeps the tail. Growing also zeroes any gap: with
  // "abc" and position 5, writing 2 bytes resizes to 7 and leaves bytes 3 and 4 as zeros.
  if (end > static_cast<int64_t>(FDataString.size())) Resize(end);
  std::memcpy(FDataString.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

int64_t TStringStream::Seek(int64_t offset, TSeekOrigin origin) {
  return SeekWithin(offset, origin, FPosition, static_cast<int64_t>(FDataString.size()));
}

void TStringStream::SetSize(int64_t newSize) {
  if (newSize < 0 || newSize > kMaxMemoryStreamSize)
    throw EStreamError(std::string(kMemoryStreamError));
  Resize(newSize);
  FPosition = std::min(FPosition, newSize);
}

// ---- TCustomMemoryStream ----

int64_t TCustomMemoryStream::Read(void* buffer, int64_t count) {
  // The limit is FSize, not the length of FMemory, so spare room is never handed out as content.
  return ReadFrom(FMemory.data(), FSize, FPosition, buffer, count);
}

int64_t TCustomMemoryStream::Write(const void*, int64_t) {
  throw EStreamError("Cannot write to a read-only memory stream");
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  return SeekWithin(offset, origin, FPosition, FSize);
}

void TCustomMemoryStream::SaveToStream(TStream& stream) const {
  stream.WriteBuffer(FMemory.data(), FSize);
}

void TCustomMemoryStream::SaveToFile(std::string_view fileName) const {
  // The file is local, so it is closed on return and also when writing raises.
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// ---- TMemoryStream ----

void TMemoryStream::Reserve(int64_t size) {
  // The limit is checked before anything changes, so a refused size leaves content and position
  // intact. This secures room only; FSize is left to the caller.
  if (size > kMaxMemoryStreamSize) throw EStreamError(std::string(kMemoryStreamError));
  if (size <= static_cast<int64_t>(FMemory.size())) return;
  // With room for 100 bytes, a need of 101 gives 200 and a need of 500 gives 500. The cap below
  // stops doubling from passing the limit.
  const int64_t doubled = std::max<int64_t>(2 * static_cast<int64_t>(FMemory.size()), size);
  FMemory.resize(static_cast<size_t>(std::min(doubled, kMaxMemoryStreamSize)));
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const int64_t end = FPosition + count;
  Reserve(end);
  // The gap between the old end and a position past it reads as zeros.
  if (FPosition > FSize) std::fill(FMemory.begin() + FSize, FMemory.begin() + FPosition, char{0});
  std::memcpy(FMemory.data() + FPosition, buffer, static_cast<size_t>(count));
  // Overwriting in the middle must not cut the content: with size 10 and position 2, writing 3
  // bytes keeps size 10 and moves the position to 5.
  FSize = std::max(FSize, end);
  FPosition = end;
  return count;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) throw EStreamError(std::string(kMemoryStreamError));
  Reserve(newSize);
  // Spare room can still hold bytes from before an earlier shrink, so regained bytes are cleared
  // explicitly.
  if (newSize > FSize) std::fill(FMemory.begin() + FSize, FMemory.begin() + newSize, char{0});
  FSize = newSize;
  FPosition = std::min(FPosition, newSize);
}

void TMemoryStream::Clear() {
  FMemory.clear();
  // Clearing a vector keeps its capacity; this asks for the room to be given back as well.
  FMemory.shrink_to_fit();
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  const int64_t size = stream.Size();
  // SetSize secures the room and refuses an oversized source before the old content is touched.
  // ReadBuffer then fills the memory directly, without moving this stream's position.
  SetSize(size);
  if (size > 0) stream.ReadBuffer(FMemory.data(), size);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(std::string_view fileName) {
  // The source is opened for reading with a request that others not write, since its size is
  // measured first and exactly that many bytes are then read.
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

// ---- TResourceStream ----

namespace {

[[noreturn]] void NoResource(const std::string& name) {
  throw EResNotFound("Resource " + name + " not found: executables on this system carry no " +
                     "resources");
}

}  // namespace

TResourceStream::TResourceStream(int, std::string_view resName, std::string_view) {
  NoResource(std::string(resName));
}

TResourceStream::TResourceStream(int, int32_t resId, std::string_view) {
  // A numeric id is turned into decimal text, so both constructors raise the same error.
  NoResource(executor::IntToStr(resId));
}

}  // namespace tarvo::classlib
