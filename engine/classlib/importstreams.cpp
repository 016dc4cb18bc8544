// The concrete streams as scripts see them: handle, file, string and memory streams and the
// resource stream.
#include "engine/classlib/classdefs.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/streams.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

// The constructor row of the method table holds this maker in its fourth field. It gets no self
// because no object exists yet, and the unnamed class argument is not used, so the object made is
// a plain THandleStream whichever class was passed.
void* CreateHandleStream(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new THandleStream(TArg<int32_t>::Get(params[0])));
}

// The parameters are read in the order of the declaration "Create(FileName:String;Mode:Word)": the
// index picks the argument and the C++ type must fit the declared one, here uint16_t for Word. If
// the stream's constructor throws, ObjectValue is not reached and the script gets no object.
void* CreateFileStream(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new TFileStream(TextArg(params[0]), TArg<uint16_t>::Get(params[1])));
}

// The single argument is the initial text, read through TextArg as in the other makers.
void* CreateStringStream(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new TStringStream(TextArg(params[0])));
}

// ResName and ResType are both read as text although ResType is declared PChar. The text in the
// second place selects the TResourceStream constructor that looks a resource up by name.
void* CreateResourceStream(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(
      new TResourceStream(TArg<int32_t>::Get(params[0]), TextArg(params[1]), TextArg(params[2])));
}

// This differs from CreateResourceStream only in the second argument: reading it as int32_t
// selects the constructor that takes a number. Changing that type would change which C++
// constructor runs.
void* CreateResourceStreamFromId(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new TResourceStream(
      TArg<int32_t>::Get(params[0]), TArg<int32_t>::Get(params[1]), TextArg(params[2])));
}

// The third field, the code of an ordinary method, is null for a constructor; the maker follows it
// in the fourth.
constexpr TMethodDef kHandleStreamMethods[] = {
    {"constructor Create(AHandle:Integer)", Constructor, nullptr, CreateHandleStream},
};
// A read-only property ends after its getter, with no setter given.
constexpr TPropertyDef kHandleStreamProperties[] = {
    {"Handle", "Integer", paReadOnly, Accessor, Call<&THandleStream::Handle>},
};

// Only the constructor is listed: Handle is declared once, for the parent class THandleStream.
constexpr TMethodDef kFileStreamMethods[] = {
    {"constructor Create(FileName:String;Mode:Word)", Constructor, nullptr, CreateFileStream},
};

// Pascal ignores case in names, so a script may write Create for this declaration.
constexpr TMethodDef kStringStreamMethods[] = {
    {"constructor CREATE(ASTRING:STRING)", Constructor, nullptr, CreateStringStream},
};

// Saving is declared on the common parent, which both TMemoryStream and TResourceStream name in
// their definitions. Loading is left to TMemoryStream, since it replaces the content.
constexpr TMethodDef kCustomMemoryStreamMethods[] = {
    {"procedure SaveToStream(Stream:TStream)", Static, Call<&TCustomMemoryStream::SaveToStream>},
    {"procedure SaveToFile(FileName:String)", Static, Call<&TCustomMemoryStream::SaveToFile>},
};

// There is no constructor row here, because the class definition supplies an instance maker
// instead. SetSize is offered as a method next to the Size property that TStream declares.
constexpr TMethodDef kMemoryStreamMethods[] = {
    {"procedure Clear", Static, Call<&TMemoryStream::Clear>},
    {"procedure LoadFromStream(Stream:TStream)", Static, Call<&TMemoryStream::LoadFromStream>},
    {"procedure LoadFromFile(FileName:String)", Static, Call<&TMemoryStream::LoadFromFile>},
    {"procedure SetSize(NewSize:LongInt)", Static, Call<&TMemoryStream::SetSize>},
};

// The two constructors have the same number of parameters and differ in the type of the second, so
// each has its own name and its own maker.
constexpr TMethodDef kResourceStreamMethods[] = {
    {"constructor Create(Instance:THandle;ResName:String;ResType:PChar)", Constructor, nullptr,
     CreateResourceStream},
    {"constructor CreateFromId(Instance:THandle;ResId:Integer;ResType:PChar)", Constructor, nullptr,
     CreateResourceStreamFromId},
};

// The entry with the empty name describes the class itself; the others carry the name of a member.
constexpr TDocDef kHandleStreamDocs[] = {
    {"", "A stream over an open file handle of the operating system."},
    {"Create", "Makes a stream over the file descriptor AHandle, which the stream does not close."},
    {"Handle", "The file descriptor the stream reads and writes."},
};
constexpr TDocDef kFileStreamDocs[] = {
    {"", "A stream over a file."},
    {"Create",
     "Opens FileName with Mode: fmCreate makes (or empties) the file, fmOpenRead, fmOpenWrite or "
     "fmOpenReadWrite open an existing one, and a sharing flag (fmShareDenyWrite, ...) may be "
     "added. '\\' in the name "
     "is taken as '/'. A file that cannot be opened or made raises a run-time error."},
};
constexpr TDocDef kStringStreamDocs[] = {
    {"", "A stream over a text held in memory."},
    {"Create", "Makes a stream that holds the bytes of AString, positioned at its start."},
};
constexpr TDocDef kCustomMemoryStreamDocs[] = {
    {"", "A stream held in memory; the parent of TMemoryStream."},
    {"SaveToStream", "Writes the whole content to Stream."},
    {"SaveToFile", "Writes the whole content to the file FileName, replacing it."},
};
constexpr TDocDef kMemoryStreamDocs[] = {
    {"", "A stream held in memory that grows as it is written."},
    {"Clear", "Empties the stream."},
    {"LoadFromStream", "Replaces the content with all of Stream."},
    {"LoadFromFile",
     "Replaces the content with the bytes of the file FileName; a missing file raises a run-time "
     "error."},
    {"SetSize", "Makes the stream NewSize bytes long."},
};
constexpr TDocDef kResourceStreamDocs[] = {
    {"",
     "A stream over a resource of the running Windows executable. Linux programs carry no "
     "resources, so its constructors always raise a run-time error naming the resource."},
    {"Create",
     "On Windows opens the resource ResName of type ResType; on Linux raises the run-time error "
     "that the resource is not found."},
    {"CreateFromId",
     "On Windows opens the resource numbered ResId; on Linux raises the run-time error that the "
     "resource is not found."},
};

}  // namespace

// Classes whose objects need constructor arguments have no instance maker of their own:
// their own constructors make them.

const TClassDef& HandleStreamClassDef() {
  // The definition is a static constexpr object, so the reference returned stays valid for the
  // whole run and every call gives the same one.
  static constexpr TClassDef kDef{"THandleStream",
                                  "TStream",
                                  &kHandleStreamClass,
                                  nullptr,
                                  kHandleStreamMethods,
                                  kHandleStreamProperties,
                                  {},
                                  coNone,
                                  kHandleStreamDocs};
  return kDef;
}

const TClassDef& FileStreamClassDef() {
  // Naming THandleStream as the parent places the class below it and TStream; its own property
  // list is therefore empty.
  static constexpr TClassDef kDef{
      "TFileStream", "THandleStream", &kFileStreamClass, nullptr, kFileStreamMethods, {}, {},
      coNone,        kFileStreamDocs};
  return kDef;
}

const TClassDef& StringStreamClassDef() {
  static constexpr TClassDef kDef{
      "TSTRINGSTREAM", "TStream",        &kStringStreamClass, nullptr, kStringStreamMethods, {}, {},
      coNone,          kStringStreamDocs};
  return kDef;
}

const TClassDef& CustomMemoryStreamClassDef() {
  // This class is marked abstract and has neither an instance maker nor a constructor row; it
  // exists to hold the members its descendants share.
  static constexpr TClassDef kDef{"TCustomMemoryStream",
                                  "TStream",
                                  &kCustomMemoryStreamClass,
                                  nullptr,
                                  kCustomMemoryStreamMethods,
                                  {},
                                  {},
                                  coAbstract,
                                  kCustomMemoryStreamDocs};
  return kDef;
}

const TClassDef& MemoryStreamClassDef() {
  // This is the one definition here with an instance maker, as a TMemoryStream can be made without
  // arguments.
  static constexpr TClassDef kDef{"TMemoryStream",
                                  "TCustomMemoryStream",
                                  &kMemoryStreamClass,
                                  NewInstance<TMemoryStream>,
                                  kMemoryStreamMethods,
                                  {},
                                  {},
                                  coNone,
                                  kMemoryStreamDocs};
  return kDef;
}

const TClassDef& ResourceStreamClassDef() {
  // The parent is TCustomMemoryStream and not TMemoryStream, so resource streams get the save
  // methods without Clear or the load methods.
  static constexpr TClassDef kDef{"TResourceStream",
                                  "TCustomMemoryStream",
                                  &kResourceStreamClass,
                                  nullptr,
                                  kResourceStreamMethods,
                                  {},
                                  {},
                                  coNone,
                                  kResourceStreamDocs};
  return kDef;
}

}  // namespace tarvo::classlib
