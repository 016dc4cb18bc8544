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

}  // namespace

const TClassDef& StreamClassDef() {
  static constexpr TClassDef kDef{"TStream", "TObject",      &kStreamClass,
                                  nullptr,   kStreamMethods, kStreamProperties,
                                  {},        coAbstract};
  return kDef;
}

}  // namespace tarvo::classlib
