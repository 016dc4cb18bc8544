// TStream as scripts see it: the abstract stream the string lists load from and save to.
// Read, Write and Seek call the C++ virtuals, so a TStream variable holding a memory stream
// runs the memory stream's own code.
#include <algorithm>
#include <span>

#include "engine/classlib/classdefs.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/stream.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// The script's String buffer of Read and ReadBuffer, limited to [count] bytes. Scripts size
// the buffer first (SetLength) and pass it by value; the text they pass shares its block with
// their variable, so the bytes are written into that block: a copy would never reach the
// script. Nothing is written past the text's end.
std::span<char> ReadTarget(const TPSValueRef& arg, int32_t count) {
  TPSValueRef v = executor::Deref(arg.Data, arg.Type);
  if (v.Type->BaseType != executor::TPSBaseType::String) throw executor::ETypeMismatch();
  const auto& text = *static_cast<const executor::PSString*>(v.Data);
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), text.size());
  return {const_cast<char*>(text.data()), n};
}

// Write and WriteBuffer take no more bytes than the script's text holds.
std::string WriteSource(const TPSValueRef& arg, int32_t count) {
  std::string text = TextArg(arg);
  text.resize(std::min(static_cast<size_t>(std::max(count, 0)), text.size()));
  return text;
}

bool StreamRead(TPSExec&, void* self, TPSParams params, TPSValueRef result) {
  std::span<char> target = ReadTarget(params[0], TArg<int32_t>::Get(params[1]));
  SetResult(result, Self<TStream>(self).Read(target.data(), static_cast<int64_t>(target.size())));
  return true;
}

bool StreamWrite(TPSExec&, void* self, TPSParams params, TPSValueRef result) {
  const std::string source = WriteSource(params[0], TArg<int32_t>::Get(params[1]));
  SetResult(result, Self<TStream>(self).Write(source.data(), static_cast<int64_t>(source.size())));
  return true;
}

// An origin other than soFromBeginning, soFromCurrent and soFromEnd moves nothing.
bool StreamSeek(TPSExec&, void* self, TPSParams params, TPSValueRef result) {
  const auto origin = TArg<uint16_t>::Get(params[1]);
  SetResult(result, origin > 2 ? int64_t{-1}
                               : Self<TStream>(self).Seek(TArg<int32_t>::Get(params[0]),
                                                          static_cast<TSeekOrigin>(origin)));
  return true;
}

// A buffer shorter than [Count] fails as a short stream does.
bool StreamReadBuffer(TPSExec&, void* self, TPSParams params, TPSValueRef) {
  const int32_t count = TArg<int32_t>::Get(params[1]);
  std::span<char> target = ReadTarget(params[0], count);
  if (static_cast<int64_t>(target.size()) < count) throw EReadError("Stream read error");
  Self<TStream>(self).ReadBuffer(target.data(), count);
  return true;
}

bool StreamWriteBuffer(TPSExec&, void* self, TPSParams params, TPSValueRef) {
  const int32_t count = TArg<int32_t>::Get(params[1]);
  const std::string source = WriteSource(params[0], count);
  if (static_cast<int64_t>(source.size()) < count) throw EWriteError("Stream write error");
  Self<TStream>(self).WriteBuffer(source.data(), count);
  return true;
}

constexpr TMethodDef kStreamMethods[] = {
    {"function Read(Buffer:String;Count:LongInt):LongInt", Virtual, StreamRead},
    {"function Write(Buffer:String;Count:LongInt):LongInt", Virtual, StreamWrite},
    {"function Seek(Offset:LongInt;Origin:Word):LongInt", Virtual, StreamSeek},
    {"procedure ReadBuffer(Buffer:String;Count:LongInt)", Static, StreamReadBuffer},
    {"procedure WriteBuffer(Buffer:String;Count:LongInt)", Static, StreamWriteBuffer},
    {"function CopyFrom(Source:TStream;Count:Integer):LongInt", Static, Call<&TStream::CopyFrom>},
};

constexpr TPropertyDef kStreamProperties[] = {
    {"Position", "LongInt", paReadWrite, Accessor, Call<&TStream::Position>,
     CallSetter<&TStream::SetPosition>},
    {"Size", "LongInt", paReadWrite, Accessor, Call<&TStream::Size>, CallSetter<&TStream::SetSize>},
};

constexpr TDocDef kStreamDocs[] = {
    {"",
     "A sequence of bytes with a position: the abstract parent of the memory, file and string "
     "streams. Texts serve as byte buffers."},
    {"Read",
     "Reads up to Count bytes at the position into Buffer, which must be a String variable made "
     "long enough first (SetLength); returns the number of bytes read and moves the position on."},
    {"Write",
     "Writes the first Count bytes of Buffer (no more than it holds) at the position; returns the "
     "number written."},
    {"Seek",
     "Moves the position to Offset from soFromBeginning, soFromCurrent or soFromEnd and returns "
     "the new position; another Origin moves nothing and returns -1."},
    {"ReadBuffer",
     "Reads exactly Count bytes into Buffer, as Read does; fewer raises the run-time error 'Stream "
     "read error'."},
    {"WriteBuffer", "Writes exactly Count bytes of Buffer; fewer raises 'Stream write error'."},
    {"CopyFrom",
     "Copies Count bytes from Source's position into this stream; a Count of 0 copies all of "
     "Source from its start. Returns the number of bytes copied."},
    {"Position", "The current position in bytes from the start."},
    {"Size", "The number of bytes in the stream; setting it cuts or extends the stream."},
};

}  // namespace

const TClassDef& StreamClassDef() {
  static constexpr TClassDef kDef{"TStream", "TObject",      &kStreamClass,
                                  nullptr,   kStreamMethods, kStreamProperties,
                                  {},        coAbstract,     kStreamDocs};
  return kDef;
}

}  // namespace tarvo::classlib
