// The concrete streams: handle and file streams over the platform's file handles, the string
// stream, and the memory streams (growable, and the resource stream's read-only one).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classlib/errors.h"
#include "engine/classlib/stream.h"
#include "engine/executor/scriptmemory.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kHandleStreamClass;
extern const executor::TPSClassInfo kFileStreamClass;
extern const executor::TPSClassInfo kStringStreamClass;
extern const executor::TPSClassInfo kCustomMemoryStreamClass;
extern const executor::TPSClassInfo kMemoryStreamClass;
extern const executor::TPSClassInfo kResourceStreamClass;

// Scripts see positions and sizes as 32-bit integers, so no memory stream grows past them.
inline constexpr int64_t kMaxMemoryStreamSize = INT32_MAX;

// Open modes of TFileStream: one access value, optionally or-ed with one sharing value.
inline constexpr uint16_t fmCreate = 0xFFFF;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;

// A stream over a file handle the caller owns: the stream never closes it. Failures of the
// handle read as nothing read or written.
class THandleStream : public TStream {
 public:
  explicit THandleStream(int handle) : FHandle(handle) {}
  const executor::TPSClassInfo& ClassInfo() const override { return kHandleStreamClass; }

  int Handle() const { return FHandle; }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // Raises EStreamError when the handle cannot take the size.
  void SetSize(int64_t newSize) override;

 protected:
  int FHandle;
};

// A stream over a named file, which it opens and closes itself.
class TFileStream final : public THandleStream {
 public:
  // Opens [fileName] ('\' read as the path delimiter) with [mode]: fmCreate makes or empties
  // the file, else an fmOpen value with an fmShare value. Raises EFCreateError or EFOpenError,
  // naming the file and the system's reason, when that fails.
  TFileStream(std::string_view fileName, uint16_t mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  const executor::TPSClassInfo& ClassInfo() const override { return kFileStreamClass; }
  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
};

// A stream over a text of its own, which writes overwrite and extend.
class TStringStream final : public TStream {
 public:
  explicit TStringStream(std::string_view text);
  const executor::TPSClassInfo& ClassInfo() const override { return kStringStreamClass; }

  const std::string& DataString() const { return FDataString; }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;

 private:
  // The text takes [size] bytes, counted against the script memory limit.
  void Resize(int64_t size);

  executor::TScriptMemoryCharge FCharge;  // for FDataString
  std::string FDataString;
  int64_t FPosition = 0;
};

// A stream over a block of memory it holds; reading and seeking work on every memory stream,
// writing only where a descendant allows it.
class TCustomMemoryStream : public TStream {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kCustomMemoryStreamClass; }

  const char* Memory() const { return FMemory.data(); }
  int64_t Size() override { return FSize; }
  int64_t Read(void* buffer, int64_t count) override;
  // The memory of this class is read-only: raises EStreamError.
  int64_t Write(const void* buffer, int64_t count) override;
  // A position past the end is allowed: a later write fills the gap with zeros. A position
  // before the start is refused: the position stays and the result is -1.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // Writes the whole memory to [stream], wherever this stream's position is.
  void SaveToStream(TStream& stream) const;
  // Raises EFCreateError when the file cannot be made.
  void SaveToFile(std::string_view fileName) const;

 protected:
  // At least FSize bytes; the rest is spare room. Counted against the script memory limit.
  std::vector<char, executor::ScriptMemoryAllocator<char>> FMemory;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// A memory stream that grows as it is written; its room at least doubles each time it grows,
// so a stream written a little at a time costs linear time overall. It holds at most
// kMaxMemoryStreamSize bytes.
class TMemoryStream final : public TCustomMemoryStream {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kMemoryStreamClass; }

  int64_t Write(const void* buffer, int64_t count) override;
  // New bytes are zero; the position stays unless it was past the new end.
  void SetSize(int64_t newSize) override;
  void Clear();
  // Replaces the content with all of [stream], read from its start.
  void LoadFromStream(TStream& stream);
  // Raises EFOpenError when the file cannot be read.
  void LoadFromFile(std::string_view fileName);

 private:
  void Reserve(int64_t size);
};

// A resource of the running executable. Executables on Linux carry no resources, so every
// constructor raises EResNotFound naming the resource.
class TResourceStream final : public TCustomMemoryStream {
 public:
  TResourceStream(int instance, std::string_view resName, std::string_view resType);
  TResourceStream(int instance, int32_t resId, std::string_view resType);
  const executor::TPSClassInfo& ClassInfo() const override { return kResourceStreamClass; }
};

// A file stream could not make its file.
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// A resource that does not exist.
class EResNotFound : public EClassesError {
 public:
  using EClassesError::EClassesError;
};

}  // namespace tarvo::classlib
