// Registration of the stream classes. Read, Write and Seek of TStream call the stream's own
// C++ implementation, so a TStream variable holding a memory stream reads memory.
#include "engine/classlib/streamsreg.h"

#include <algorithm>

#include "engine/classlib/memberargs.h"
#include "engine/classlib/streams.h"

namespace tarvo::classlib {

using executor::TPSExec;
using executor::TPSRuntimeClass;
using executor::TPSValueRef;

namespace {

// ---- buffers ----

// The script's String buffer of Read and ReadBuffer, limited to [count] bytes. Scripts size
// the buffer first (SetLength) and pass it by value; the text they passed shares its block
// with their variable, so the bytes are written into that block: a copy would never reach the
// script. Nothing is written past the text's end.
std::span<char> ReadTarget(TMemberArgs args, size_t i, int32_t count) {
  executor::TPSValueRef v = executor::Deref(args[i].Data, args[i].Type);
  // The buffer is about to be treated as a PSString, so a variable of another type has to be
  // stopped here.
  if (v.Type->BaseType != executor::TPSBaseType::String) throw executor::ETypeMismatch();
  const auto& text = *static_cast<const executor::PSString*>(v.Data);
  // A negative count becomes 0 before the cast, which would otherwise turn -1 into a huge unsigned
  // number. For a text of 10 characters, a count of 50 gives 10, a count of 4 gives 4 and a count
  // of -1 gives 0.
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), text.size());
  return {const_cast<char*>(text.data()), n};
}

// Read and Write take no more bytes than the script's text holds.
std::string WriteSource(TMemberArgs args, size_t i, int32_t count) {
  std::string text = TextArg(args, i);
  // The smaller of the two lengths is used, so this can only shorten the text and never pads it
  // with zeros.
  text.resize(std::min(static_cast<size_t>(std::max(count, 0)), text.size()));
  return text;
}

TStream& Stream(void* self) {
  return SelfAs<TStream>(self);
}

// ---- TStream ----

bool StreamRead(TPSExec&, void* self, TMemberArgs a, TPSValueRef result) {
  // A count larger than the text simply reads less, and the result tells the script how much.
  // StreamReadBuffer raises an error in the same case.
  std::span<char> target = ReadTarget(a, 0, IntArg(a, 1));
  SetInt(result, Stream(self).Read(target.data(), static_cast<int64_t>(target.size())));
  return true;
}

bool StreamWrite(TPSExec&, void* self, TMemberArgs a, TPSValueRef result) {
  const std::string source = WriteSource(a, 0, IntArg(a, 1));
  SetInt(result, Stream(self).Write(source.data(), static_cast<int64_t>(source.size())));
  return true;
}

bool StreamSeek(TPSExec&, void* self, TMemberArgs a, TPSValueRef result) {
  // The origin is checked as a plain number before the cast, because TSeekOrigin has only the
  // values 0 to 2. An origin of 3 answers -1 without calling the stream, the same answer a refused
  // seek gives.
  const uint32_t origin = executor::ReadUInt32(a[1].Data, a[1].Type);
  // An origin other than the three known ones moves nothing.
  const int64_t position =
      origin > 2 ? -1 : Stream(self).Seek(IntArg(a, 0), static_cast<TSeekOrigin>(origin));
  SetInt(result, position);
  return true;
}

bool StreamReadBuffer(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  const int32_t count = IntArg(a, 1);
  std::span<char> target = ReadTarget(a, 0, count);
  // Checked before the stream is touched, so a buffer that is too small leaves the position alone:
  // a text of 4 characters with a count of 10 raises at once. A negative count passes this test
  // with an empty target, and TStream::ReadBuffer then does nothing.
  if (static_cast<int64_t>(target.size()) < count) throw EReadError("Stream read error");
  Stream(self).ReadBuffer(target.data(), count);
  return true;
}

bool StreamWriteBuffer(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  const int32_t count = IntArg(a, 1);
  const std::string source = WriteSource(a, 0, count);
  // WriteSource has cut the text to what exists, so a shorter result means the script asked for
  // more than it passed. Raising here keeps a partial block from being written.
  if (static_cast<int64_t>(source.size()) < count) throw EWriteError("Stream write error");
  Stream(self).WriteBuffer(source.data(), count);
  return true;
}

bool StreamCopyFrom(TPSExec&, void* self, TMemberArgs a, TPSValueRef result) {
  TStream& source = RequiredObjectArg<TStream>(a, 0, "Source");
  // A count of 0 from the script means the whole source from its start, not an empty copy; the
  // result is then the source's size.
  SetInt(result, Stream(self).CopyFrom(source, IntArg(a, 1)));
  return true;
}

bool StreamPositionRead(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetInt(result, Stream(self).Position());
  return true;
}
bool StreamPositionWrite(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  // SetPosition drops the result of Seek, so a script that needs to know whether a move was
  // refused has to call Seek and look for -1.
  Stream(self).SetPosition(IntArg(a, 0));
  return true;
}
bool StreamSizeRead(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetInt(result, Stream(self).Size());
  return true;
}
bool StreamSizeWrite(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  // SetSize is virtual, so the object's class decides: handle, string and growable memory streams
  // resize themselves, while a class without its own version raises EStreamError.
  Stream(self).SetSize(IntArg(a, 0));
  return true;
}

// ---- the concrete streams ----

void* CreateHandleStream(TPSExec&, const TPSRuntimeClass&, TMemberArgs a) {
  // The stream does not take over the handle: destroying the object leaves it open, and whoever
  // opened it still has to close it.
  return executor::ObjectValue(new THandleStream(IntArg(a, 0)));
}
bool HandleStreamHandle(TPSExec&, void* self, TMemberArgs, TPSValueRef result) {
  SetInt(result, SelfAs<THandleStream>(self).Handle());
  return true;
}

void* CreateFileStream(TPSExec&, const TPSRuntimeClass&, TMemberArgs a) {
  // The mode has to arrive as exactly 16 bits, since TFileStream compares it with fmCreate. The
  // script constant 65535 becomes 0xFFFF here and matches.
  const auto mode = static_cast<uint16_t>(executor::ReadUInt32(a[1].Data, a[1].Type));
  // If the file cannot be opened, the constructor's exception leaves this routine before there is
  // an object to return, and the language frees the memory taken by new.
  return executor::ObjectValue(new TFileStream(TextArg(a, 0), mode));
}

void* CreateStringStream(TPSExec&, const TPSRuntimeClass&, TMemberArgs a) {
  return executor::ObjectValue(new TStringStream(TextArg(a, 0)));
}

bool MemorySaveToStream(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  SelfAs<TCustomMemoryStream>(self).SaveToStream(RequiredObjectArg<TStream>(a, 0, "Stream"));
  return true;
}
bool MemorySaveToFile(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  SelfAs<TCustomMemoryStream>(self).SaveToFile(TextArg(a, 0));
  return true;
}

bool MemoryClear(TPSExec&, void* self, TMemberArgs, TPSValueRef) {
  SelfAs<TMemoryStream>(self).Clear();
  return true;
}
bool MemoryLoadFromStream(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  SelfAs<TMemoryStream>(self).LoadFromStream(RequiredObjectArg<TStream>(a, 0, "Stream"));
  return true;
}
bool MemoryLoadFromFile(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  SelfAs<TMemoryStream>(self).LoadFromFile(TextArg(a, 0));
  return true;
}
// Gives scripts a method beside the Size property; both end in TMemoryStream::SetSize, so limits
// and zero filling are the same either way.
bool MemorySetSize(TPSExec&, void* self, TMemberArgs a, TPSValueRef) {
  SelfAs<TMemoryStream>(self).SetSize(IntArg(a, 0));
  return true;
}

// The arguments are converted first, then the constructor raises EResNotFound, so a script never
// receives an object from here.
void* CreateResourceStream(TPSExec&, const TPSRuntimeClass&, TMemberArgs a) {
  return executor::ObjectValue(new TResourceStream(IntArg(a, 0), TextArg(a, 1), TextArg(a, 2)));
}
// The integer second argument selects the C++ overload that takes a resource id; the text version
// above selects the one that takes a name.
void* CreateResourceStreamFromId(TPSExec&, const TPSRuntimeClass&, TMemberArgs a) {
  return executor::ObjectValue(new TResourceStream(IntArg(a, 0), IntArg(a, 1), TextArg(a, 2)));
}

struct LongintConstant {
  const char* Name;
  int32_t Value;
};

// The three soFrom values must keep the order of TSeekOrigin, because StreamSeek casts the
// script's number straight to that enum. The fm values come from the constants TFileStream tests,
// so the two cannot drift apart. Value is 32 bits wide, which holds fmCreate as 65535 rather than
// -1.
constexpr LongintConstant kLongintConstants[] = {
    {"soFromBeginning", 0},
    {"soFromCurrent", 1},
    {"soFromEnd", 2},
    {"fmCreate", fmCreate},
    {"fmOpenRead", fmOpenRead},
    {"fmOpenWrite", fmOpenWrite},
    {"fmOpenReadWrite", fmOpenReadWrite},
    {"fmShareCompat", fmShareCompat},
    {"fmShareExclusive", fmShareExclusive},
    {"fmShareDenyWrite", fmShareDenyWrite},
    {"fmShareDenyRead", fmShareDenyRead},
    {"fmShareDenyNone", fmShareDenyNone},
    {"SecsPerDay", 86400},
    {"MSecPerDay", 86400000},
    {"DateDelta", 693594},
};

// The token kinds of TParser, characters 0 to 4.
constexpr const char* kTokenConstants[] = {"toEOF", "toSymbol", "toString", "toInteger", "toFloat"};

}  // namespace

void DeclareClassesConstants(compiler::TPSPascalCompiler& c) {
  for (const LongintConstant& k : kLongintConstants)
    c.DeclareConstant(k.Name, "Longint")->SetInt(k.Value);
  // The place in the table is the value, so reordering the names would change the constants:
  // toInteger, at index 3, becomes character 3. Building the string from a length and a character
  // keeps toEOF one character long, although that character is zero.
  for (size_t i = 0; i < std::size(kTokenConstants); ++i)
    c.DeclareConstant(kTokenConstants[i], "Char")->SetString(std::string(1, static_cast<char>(i)));
}

// TObject has to be declared before this runs, and this before DeclareStreamClasses, which looks
// TStream up by name. Each name here needs its counterpart in BindTStream, and the parameter order
// must match the argument indexes the routines use: Buffer is 0 and Count is 1.
void DeclareTStream(compiler::TPSPascalCompiler& c) {
  compiler::TPSCompileTimeClass* cl = c.DeclareClass(c.LookupClass("TObject"), "TStream");
  cl->DeclareMethod("function Read(Buffer:String;Count:LongInt):LongInt");
  cl->DeclareMethod("function Write(Buffer:String;Count:LongInt):LongInt");
  cl->DeclareMethod("function Seek(Offset:LongInt;Origin:Word):LongInt");
  cl->DeclareMethod("procedure ReadBuffer(Buffer:String;Count:LongInt)");
  cl->DeclareMethod("procedure WriteBuffer(Buffer:String;Count:LongInt)");
  cl->DeclareMethod("function CopyFrom(Source:TStream;Count:Integer):LongInt");
  // The 0 declares a property that can be read and written, which fits the two routines
  // BindTStream registers for it.
  cl->DeclareProperty("Position", "LongInt", 0);
  cl->DeclareProperty("Size", "LongInt", 0);
}

void BindTStream(executor::TPSRuntimeClassImporter& ri) {
  TPSRuntimeClass& rc = ri.Add(kStreamClass);
  // Read, Write and Seek are pure virtual in TStream, so each call ends in the concrete class's
  // version. The buffer methods and CopyFrom below are not virtual themselves but reach the same
  // versions through the calls they make.
  rc.RegisterVirtualMethod("Read", StreamRead);
  rc.RegisterVirtualMethod("Write", StreamWrite);
  rc.RegisterVirtualMethod("Seek", StreamSeek);
  rc.RegisterMethod("ReadBuffer", StreamReadBuffer);
  rc.RegisterMethod("WriteBuffer", StreamWriteBuffer);
  rc.RegisterMethod("CopyFrom", StreamCopyFrom);
  rc.RegisterPropertyHelper(StreamPositionRead, StreamPositionWrite, "Position");
  rc.RegisterPropertyHelper(StreamSizeRead, StreamSizeWrite, "Size");
}

void DeclareStreamClasses(compiler::TPSPascalCompiler& c) {
  compiler::TPSCompileTimeClass* handle = c.DeclareClass(c.LookupClass("TStream"), "THandleStream");
  handle->DeclareMethod("constructor Create(AHandle:Integer)");
  // The 1 declares Handle read-only; BindStreamClasses accordingly registers it without a write
  // routine.
  handle->DeclareProperty("Handle", "Integer", 1);

  c.DeclareClass(handle, "TFileStream")
      ->DeclareMethod("constructor Create(FileName:String;Mode:Word)");
  // Pascal ignores case in names, so this is the class whose run-time record is called
  // TStringStream.
  c.DeclareClass(c.LookupClass("TStream"), "TSTRINGSTREAM")
      ->DeclareMethod("constructor CREATE(ASTRING:STRING)");

  compiler::TPSCompileTimeClass* custom =
      c.DeclareClass(c.LookupClass("TStream"), "TCustomMemoryStream");
  custom->DeclareMethod("procedure SaveToStream(Stream:TStream)");
  custom->DeclareMethod("procedure SaveToFile(FileName:String)");

  compiler::TPSCompileTimeClass* memory = c.DeclareClass(custom, "TMemoryStream");
  memory->DeclareMethod("procedure Clear");
  memory->DeclareMethod("procedure LoadFromStream(Stream:TStream)");
  memory->DeclareMethod("procedure LoadFromFile(FileName:String)");
  memory->DeclareMethod("procedure SetSize(NewSize:LongInt)");

  // Script constructors are told apart by name, so the two C++ overloads appear as Create and
  // CreateFromId. Declaring them lets a script that mentions resources compile; the failure comes
  // only when one is called.
  compiler::TPSCompileTimeClass* resource = c.DeclareClass(custom, "TResourceStream");
  resource->DeclareMethod("constructor Create(Instance:THandle;ResName:String;ResType:PChar)");
  resource->DeclareMethod("constructor CreateFromId(Instance:THandle;ResId:Integer;ResType:PChar)");
}

void BindStreamClasses(executor::TPSRuntimeClassImporter& ri) {
  // Only what a class adds is registered on it; Read, Seek, Size and the rest are registered once,
  // on TStream.
  TPSRuntimeClass& handle = ri.Add(kHandleStreamClass);
  handle.RegisterConstructor("Create", CreateHandleStream);
  handle.RegisterPropertyHelper(HandleStreamHandle, nullptr, "Handle");

  // TFileStream needs its own Create because the one on its parent expects a handle number, not a
  // file name and a mode.
  ri.Add(kFileStreamClass).RegisterConstructor("Create", CreateFileStream);
  ri.Add(kStringStreamClass).RegisterConstructor("CREATE", CreateStringStream);

  TPSRuntimeClass& custom = ri.Add(kCustomMemoryStreamClass);
  custom.RegisterMethod("SaveToStream", MemorySaveToStream);
  custom.RegisterMethod("SaveToFile", MemorySaveToFile);

  TPSRuntimeClass& memory = ri.Add(kMemoryStreamClass);
  memory.RegisterMethod("Clear", MemoryClear);
  memory.RegisterMethod("LoadFromStream", MemoryLoadFromStream);
  memory.RegisterMethod("LoadFromFile", MemoryLoadFromFile);
  memory.RegisterMethod("SetSize", MemorySetSize);

  TPSRuntimeClass& resource = ri.Add(kResourceStreamClass);
  resource.RegisterConstructor("Create", CreateResourceStream);
  resource.RegisterConstructor("CreateFromId", CreateResourceStreamFromId);
}

}  // namespace tarvo::classlib
