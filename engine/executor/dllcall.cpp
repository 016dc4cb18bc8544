// Native calls of shared-library routines through libffi.
#include "engine/executor/dllcall.h"

#include <ffi.h>

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/executor/hostcalls.h"
#include "engine/executor/valuemem.h"
#include "platform/sharedlib.h"

namespace tarvo::executor {

namespace {

// An open array becomes two native arguments, so a call has at most twice as many native
// arguments as parameters.
constexpr size_t kMaxNativeArgs = 2 * kMaxNativeParams;

// Room for any scalar argument or result; long double needs the 16-byte alignment.
union alignas(16) TScalar {
  uint64_t Word;
  long double Extended;
  void* Address;
  unsigned char Bytes[16];
};

ffi_type* ScalarType(TPSBaseType bt) {
  switch (bt) {
    case TPSBaseType::U8:
    case TPSBaseType::Char:
      return &ffi_type_uint8;
    case TPSBaseType::S8:
      return &ffi_type_sint8;
    case TPSBaseType::U16:
    case TPSBaseType::WideChar:
      return &ffi_type_uint16;
    case TPSBaseType::S16:
      return &ffi_type_sint16;
    case TPSBaseType::U32:
      return &ffi_type_uint32;
    case TPSBaseType::S32:
      return &ffi_type_sint32;
    case TPSBaseType::S64:
    case TPSBaseType::Currency:
      return &ffi_type_sint64;
    case TPSBaseType::Single:
      return &ffi_type_float;
    case TPSBaseType::Double:
      return &ffi_type_double;
    case TPSBaseType::Extended:
      return &ffi_type_longdouble;
    default:
      return nullptr;
  }
}

// True when a value of [type] is laid out as the C type a library expects: scalars, and
// records and static arrays made of them.
bool HasNativeLayout(const TPSTypeRec* type) {
  if (ScalarType(type->BaseType) != nullptr) return true;
  if (type->BaseType == TPSBaseType::Record) {
    for (const TPSTypeRec* field : static_cast<const TPSTypeRec_Record*>(type)->Fields)
      if (!HasNativeLayout(field)) return false;
    return true;
  }
  if (type->BaseType == TPSBaseType::StaticArray)
    return HasNativeLayout(static_cast<const TPSTypeRec_StaticArray*>(type)->ElementType);
  return false;
}

bool IsText(TPSBaseType bt) {
  return bt == TPSBaseType::String || bt == TPSBaseType::PChar;
}
bool IsWideText(TPSBaseType bt) {
  return bt == TPSBaseType::WideString || bt == TPSBaseType::UnicodeString;
}

// The text of [buffer] up to its first 0 character.
template <class C>
std::basic_string_view<C> UpToZero(const std::basic_string<C>& buffer) {
  std::basic_string_view<C> view(buffer);
  return view.substr(0, view.find(C{0}));
}

// One call being put together: the native argument list, the storage it points into, and
// what has to be stored back into the script's variables afterwards.
class TNativeCall {
 public:
  bool AddArgument(const TPSValueRef& slot, bool byRef) {
    return byRef ? AddVar(Deref(slot.Data, slot.Type)) : AddValue(slot);
  }
  bool SetResult(TPSValueRef slot);
  bool Invoke(void* address, uint32_t& lastError);
  void StoreBack();

 private:
  bool AddValue(const TPSValueRef& v);
  bool AddVar(const TPSValueRef& v);
  bool AddArray(const TPSValueRef& v, bool byRef);
  TScalar* Push(ffi_type* type) {
    if (count_ == kMaxNativeArgs) return nullptr;
    types_[count_] = type;
    values_[count_] = &scalars_[count_];
    return &scalars_[count_++];
  }
  bool PushAddress(void* address) {
    TScalar* s = Push(&ffi_type_pointer);
    if (s != nullptr) s->Address = address;
    return s != nullptr;
  }
  void StoreResult();

  std::array<ffi_type*, kMaxNativeArgs> types_{};
  std::array<void*, kMaxNativeArgs> values_{};
  std::array<TScalar, kMaxNativeArgs> scalars_{};
  size_t count_ = 0;
  // Deques: the callee holds addresses into these, so they must not move as more are added.
  std::deque<std::string> texts_;
  std::deque<std::u16string> wideTexts_;
  std::deque<std::vector<unsigned char>> arrays_;
  // Var texts: the variable and the buffer the callee wrote into.
  std::vector<std::pair<TPSValueRef, const std::string*>> textBack_;
  std::vector<std::pair<TPSValueRef, const std::u16string*>> wideTextBack_;
  TPSValueRef result_{nullptr, nullptr};
  ffi_type* resultType_ = &ffi_type_void;
  TScalar resultValue_{};
};

bool TNativeCall::AddValue(const TPSValueRef& v) {
  const TPSBaseType bt = v.Type->BaseType;
  if (ffi_type* scalar = ScalarType(bt)) {
    TScalar* s = Push(scalar);
    if (s != nullptr) std::memcpy(s->Bytes, v.Data, scalar->size);
    return s != nullptr;
  }
  if (IsText(bt)) return PushAddress(texts_.emplace_back(ReadText(v.Data, v.Type).view()).data());
  if (IsWideText(bt))
    return PushAddress(wideTexts_.emplace_back(ReadWideText(v.Data, v.Type).view()).data());
  if (bt == TPSBaseType::Pointer)
    return PushAddress(static_cast<const TPSPointerValue*>(v.Data)->Address);
  if (bt == TPSBaseType::Array) return AddArray(v, false);
  // The slot is the call's own copy of the value, so its address is the copy's.
  if (HasNativeLayout(v.Type)) return PushAddress(v.Data);
  return false;
}

bool TNativeCall::AddVar(const TPSValueRef& v) {
  const TPSBaseType bt = v.Type->BaseType;
  if (IsText(bt)) {
    const std::string& buffer = texts_.emplace_back(ReadText(v.Data, v.Type).view());
    textBack_.emplace_back(v, &buffer);
    return PushAddress(const_cast<char*>(buffer.data()));
  }
  if (IsWideText(bt)) {
    const std::u16string& buffer = wideTexts_.emplace_back(ReadWideText(v.Data, v.Type).view());
    wideTextBack_.emplace_back(v, &buffer);
    return PushAddress(const_cast<char16_t*>(buffer.data()));
  }
  if (bt == TPSBaseType::Array) return AddArray(v, true);
  if (HasNativeLayout(v.Type)) return PushAddress(v.Data);
  return false;
}

// An array goes as the address of its elements and its highest index. A value array is
// copied first so that the callee cannot change a block the script still shares.
bool TNativeCall::AddArray(const TPSValueRef& v, bool byRef) {
  const TPSTypeRec* element = static_cast<const TPSTypeRec_Array*>(v.Type)->ElementType;
  if (!HasNativeLayout(element)) return false;
  const size_t length = DynArrayLength(v.Data);
  void* elements = nullptr;
  if (length != 0) {
    elements = DynArrayElement(v.Data, element, 0);
    if (!byRef) {
      auto& copy = arrays_.emplace_back(length * element->NativeSize);
      std::memcpy(copy.data(), elements, copy.size());
      elements = copy.data();
    }
  }
  TScalar* high = PushAddress(elements) ? Push(&ffi_type_sint64) : nullptr;
  if (high == nullptr) return false;
  const int64_t highIndex = static_cast<int64_t>(length) - 1;
  std::memcpy(high->Bytes, &highIndex, sizeof highIndex);
  return true;
}

bool TNativeCall::SetResult(TPSValueRef slot) {
  if (slot.Data == nullptr) return true;
  result_ = Deref(slot.Data, slot.Type);
  const TPSBaseType bt = result_.Type->BaseType;
  if (ffi_type* scalar = ScalarType(bt)) {
    resultType_ = scalar;
    return true;
  }
  if (IsText(bt) || IsWideText(bt)) {
    resultType_ = &ffi_type_pointer;
    return true;
  }
  return false;
}

bool TNativeCall::Invoke(void* address, uint32_t& lastError) {
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(count_), resultType_,
                   types_.data()) != FFI_OK)
    return false;
  ffi_call(&cif, FFI_FN(address), &resultValue_, values_.data());
  lastError = platform::LastSystemError();
  StoreResult();
  StoreBack();
  return true;
}

// Integer results narrower than a register come back widened to a whole ffi_arg; on the
// little-endian hosts we build for, their bytes are still the first ones.
void TNativeCall::StoreResult() {
  if (result_.Data == nullptr) return;
  const TPSBaseType bt = result_.Type->BaseType;
  if (IsText(bt)) {
    const char* text = static_cast<const char*>(resultValue_.Address);
    WriteText(result_.Data, result_.Type, PSString(text ? std::string_view(text) : ""));
  } else if (IsWideText(bt)) {
    const char16_t* text = static_cast<const char16_t*>(resultValue_.Address);
    WriteWideText(result_.Data, result_.Type, PSWideString(text ? std::u16string_view(text) : u""));
  } else {
    std::memcpy(result_.Data, resultValue_.Bytes, resultType_->size);
  }
}

void TNativeCall::StoreBack() {
  for (const auto& [target, buffer] : textBack_)
    WriteText(target.Data, target.Type, PSString(UpToZero(*buffer)));
  for (const auto& [target, buffer] : wideTextBack_)
    WriteWideText(target.Data, target.Type, PSWideString(UpToZero(*buffer)));
}

}  // namespace

bool CallNativeRoutine(void* address, TPSCallingConvention convention,
                       std::span<const TPSValueRef> args, std::string_view byRef,
                       TPSValueRef result, uint32_t& lastError) {
  // Every convention the compiler accepts is the one C convention of this platform.
  if (convention > TPSCallingConvention::cdStdCall || args.size() != byRef.size()) return false;
  TNativeCall call;
  for (size_t i = 0; i < args.size(); ++i)
    if (!call.AddArgument(args[i], byRef[i] != 0)) return false;
  return call.SetResult(result) && call.Invoke(address, lastError);
}

}  // namespace tarvo::executor
