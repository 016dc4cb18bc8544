// The native shapes of the values that are more than one machine word, and the host object
// hooks through which class and interface values reach the host.
//
// What the storage of each kind holds (NativeSize bytes, all zero when initialised):
//   U8, Char: uint8_t      S8: int8_t       U16, WideChar: uint16_t    S16: int16_t
//   U32: uint32_t          S32: int32_t     S64: int64_t               Currency: int64_t (1/10000)
//   Single: float          Double: double   Extended: long double
//   String, PChar: PSString                 WideString, UnicodeString: PSWideString
//   Variant: TPSVariant    Array: one pointer, used through the DynArray functions
//   Pointer: TPSPointerValue   ProcPtr: TPSProcPtrValue   ReturnAddress: TPSReturnAddress
//   Class: void* (the host object)          Interface: IPSInterface* (one reference held)
//   Set: SetByteSize() bytes of bits        Record: each field at its NativeOffsets entry
//   StaticArray: ElementCount elements, each ElementType->NativeSize bytes apart
// PChar keeps a counted text rather than a bare address so the address it hands out stays
// valid as long as the value lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/executor/typerec.h"

namespace tarvo::executor {

class TPSInternalProcRec;
struct QuickInsn;

// A Currency value counts units of 1/10000.
inline constexpr int64_t kCurrencyScale = 10000;

// Reads and writes a plain value in value storage, which carries no alignment promise for
// the narrow kinds packed inside records.
template <class T>
T LoadAs(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void StoreAs(void* p, const T& v) {
  std::memcpy(p, &v, sizeof v);
}
// An Extended is read and written in place by the FPU's own 10-byte load and store. Copied
// whole through a temporary, its 16 bytes would be read back in a wider piece than the FPU
// wrote them, and the processor makes such a read wait until the write is done.
using ExtendedInPlace [[gnu::may_alias, gnu::aligned(1)]] = long double;
template <>
inline long double LoadAs<long double>(const void* p) {
  return *static_cast<const ExtendedInPlace*>(p);
}
template <>
inline void StoreAs<long double>(void* p, const long double& v) {
  *static_cast<ExtendedInPlace*>(p) = v;
}

// A Pointer value: a typed reference, owning a private copy of the referenced value when
// OwnsCopy is non-zero (made by SETCOPYPOINTER; released with the pointer).
struct TPSPointerValue {
  void* Address;
  const TPSTypeRec* Type;
  uint32_t OwnsCopy;
};

// A Pointer value is read and written field by field: handlers build them field by field, and
// a copy of the whole would read them back in wider pieces than they were written, which the
// processor makes wait until the writes are done.
template <>
inline TPSPointerValue LoadAs<TPSPointerValue>(const void* p) {
  const auto* at = static_cast<const unsigned char*>(p);
  return {LoadAs<void*>(at + offsetof(TPSPointerValue, Address)),
          LoadAs<const TPSTypeRec*>(at + offsetof(TPSPointerValue, Type)),
          LoadAs<uint32_t>(at + offsetof(TPSPointerValue, OwnsCopy))};
}
template <>
inline void StoreAs<TPSPointerValue>(void* p, const TPSPointerValue& v) {
  auto* at = static_cast<unsigned char*>(p);
  StoreAs(at + offsetof(TPSPointerValue, Address), v.Address);
  StoreAs(at + offsetof(TPSPointerValue, Type), v.Type);
  StoreAs(at + offsetof(TPSPointerValue, OwnsCopy), v.OwnsCopy);
}

// A ProcPtr value: a script procedure number, or (number 0) a host method given by its code
// address and object.
struct TPSProcPtrValue {
  uint32_t ProcNo;
  void* Code;
  void* Object;
};

// A ReturnAddress slot: the caller's procedure (nullptr for a frame pushed from outside the
// bytecode), its code position after the call and its frame base; and, where the decoded
// form made the call, its instruction at that position (else nullptr); and where a joined
// call site pushed the arguments that instruction pops together with this slot, the bytes
// they take (else 0; see QuickInsn::Packed).
struct TPSReturnAddress {
  const TPSInternalProcRec* Proc;
  uint32_t Position;
  uint32_t FrameBase;
  const QuickInsn* Resume = nullptr;
  uint32_t Packed = 0;
};

// A reference-counted host interface. Interface values hold one reference each.
class IPSInterface {
 public:
  virtual ~IPSInterface() = default;
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  // The implementation of [iid] with a reference added for the caller, or nullptr.
  virtual IPSInterface* QueryInterface(const TPSGuid& iid) = 0;
};

// What the value operations need from the executor's class registry. Class values are opaque
// host object references; only the registry knows what they are.
class IPSClassHost {
 public:
  virtual ~IPSClassHost() = default;
  // The type record of [typeNo] in the loaded type table, or nullptr when out of range.
  virtual const TPSTypeRec* TypeByNumber(uint32_t typeNo) const = 0;
  // True when [object] (never nullptr) is an instance of the host class registered under
  // [type]'s class name, or of a class derived from it.
  virtual bool IsInstanceOf(void* object, const TPSTypeRec_Class& type) const = 0;
  // The object's implementation of [iid] with a reference added, or nullptr when it has none.
  virtual IPSInterface* GetObjectInterface(void* object, const TPSGuid& iid) const = 0;
};

}  // namespace tarvo::executor
