// TStream: the abstract byte stream that string lists load from and save to; the concrete
// streams derive from it.
#pragma once
#include <cstdint>

#include "engine/classlib/objects.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kStreamClass;

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kStreamClass; }

  // Reads up to [count] bytes into [buffer]; returns how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes up to [count] bytes from [buffer]; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position to [offset] from [origin]; returns the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  // The size found by seeking to the end; the position is kept.
  virtual int64_t Size();
  // A stream that cannot change its size raises EStreamError.
  virtual void SetSize(int64_t newSize);

  // Read and Write for exactly [count] bytes: raise EReadError / EWriteError otherwise.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies [count] bytes from [source]'s position; a [count] of 0 copies all of [source] from
  // its start. Returns the number of bytes copied; a short source raises EReadError.
  int64_t CopyFrom(TStream& source, int64_t count);
};

}  // namespace tarvo::classlib
