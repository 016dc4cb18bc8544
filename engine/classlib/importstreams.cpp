// The concrete streams as scripts see them: handle, file, string and memory streams and the
// resource stream.
#include "engine/classlib/classdefs.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/streams.h"

namespace tarvo::classlib {

namespace {

using enum TBinding;

void* CreateHandleStream(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new THandleStream(TArg<int32_t>::Get(params[0])));
}

void* CreateFileStream(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new TFileStream(TextArg(params[0]), TArg<uint16_t>::Get(params[1])));
}

void* CreateStringStream(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new TStringStream(TextArg(params[0])));
}

void* CreateResourceStream(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(
      new TResourceStream(TArg<int32_t>::Get(params[0]), TextArg(params[1]), TextArg(params[2])));
}

void* CreateResourceStreamFromId(TPSExec&, const executor::TPSRuntimeClass&, TPSParams params) {
  return executor::ObjectValue(new TResourceStream(
      TArg<int32_t>::Get(params[0]), TArg<int32_t>::Get(params[1]), TextArg(params[2])));
}

constexpr TMethodDef kHandleStreamMethods[] = {
    {"constructor Create(AHandle:Integer)", Constructor, nullptr, CreateHandleStream},
};
constexpr TPropertyDef kHandleStreamProperties[] = {
    {"Handle", "Integer", paReadOnly, Accessor, Call<&THandleStream::Handle>},
};

constexpr TMethodDef kFileStreamMethods[] = {
    {"constructor Create(FileName:String;Mode:Word)", Constructor, nullptr, CreateFileStream},
};

constexpr TMethodDef kStringStreamMethods[] = {
    {"constructor CREATE(ASTRING:STRING)", Constructor, nullptr, CreateStringStream},
};

constexpr TMethodDef kCustomMemoryStreamMethods[] = {
    {"procedure SaveToStream(Stream:TStream)", Static, Call<&TCustomMemoryStream::SaveToStream>},
    {"procedure SaveToFile(FileName:String)", Static, Call<&TCustomMemoryStream::SaveToFile>},
};

constexpr TMethodDef kMemoryStreamMethods[] = {
    {"procedure Clear", Static, Call<&TMemoryStream::Clear>},
    {"procedure LoadFromStream(Stream:TStream)", Static, Call<&TMemoryStream::LoadFromStream>},
    {"procedure LoadFromFile(FileName:String)", Static, Call<&TMemoryStream::LoadFromFile>},
    {"procedure SetSize(NewSize:LongInt)", Static, Call<&TMemoryStream::SetSize>},
};

constexpr TMethodDef kResourceStreamMethods[] = {
    {"constructor Create(Instance:THandle;ResName:String;ResType:PChar)", Constructor, nullptr,
     CreateResourceStream},
    {"constructor CreateFromId(Instance:THandle;ResId:Integer;ResType:PChar)", Constructor, nullptr,
     CreateResourceStreamFromId},
};

}  // namespace

// Classes whose objects need constructor arguments have no instance maker of their own:
// their own constructors make them.

const TClassDef& HandleStreamClassDef() {
  static constexpr TClassDef kDef{"THandleStream",      "TStream",
                                  &kHandleStreamClass,  nullptr,
                                  kHandleStreamMethods, kHandleStreamProperties};
  return kDef;
}

const TClassDef& FileStreamClassDef() {
  static constexpr TClassDef kDef{"TFileStream", "THandleStream",    &kFileStreamClass,
                                  nullptr,       kFileStreamMethods, {}};
  return kDef;
}

const TClassDef& StringStreamClassDef() {
  static constexpr TClassDef kDef{"TSTRINGSTREAM",      "TStream", &kStringStreamClass, nullptr,
                                  kStringStreamMethods, {}};
  return kDef;
}

const TClassDef& CustomMemoryStreamClassDef() {
  static constexpr TClassDef kDef{"TCustomMemoryStream",
                                  "TStream",
                                  &kCustomMemoryStreamClass,
                                  nullptr,
                                  kCustomMemoryStreamMethods,
                                  {},
                                  {},
                                  coAbstract};
  return kDef;
}

const TClassDef& MemoryStreamClassDef() {
  static constexpr TClassDef kDef{"TMemoryStream",      "TCustomMemoryStream",
                                  &kMemoryStreamClass,  NewInstance<TMemoryStream>,
                                  kMemoryStreamMethods, {}};
  return kDef;
}

const TClassDef& ResourceStreamClassDef() {
  static constexpr TClassDef kDef{"TResourceStream", "TCustomMemoryStream",  &kResourceStreamClass,
                                  nullptr,           kResourceStreamMethods, {}};
  return kDef;
}

}  // namespace tarvo::classlib
