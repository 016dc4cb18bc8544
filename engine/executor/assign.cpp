// Assignment with conversion, chosen by the destination's base type.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/executor/accessors.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/valuemem.h"
#include "engine/executor/values.h"
#include "engine/executor/variant.h"

namespace tarvo::executor {

namespace {

// Stores a value of one type into storage of another, converting by the destination's base type.
// AssignValue first tries two shortcuts, a byte copy and a text share, then follows a Pointer
// source and hands over to one helper per family of kinds. The helpers report a refused source as
// a result code, while the accessors they read through throw instead, so a caller meets both.
// Arrays and variants recurse element by element through AssignValue or ReadVariant. Objects pass
// through 32-bit integers as numbers from one table shared by ObjectToNumber and NumberToObject.
constexpr TIFException kOk = TIFException::ErNoError;
constexpr TIFException kMismatch = TIFException::ErTypeMismatch;

// The export name that marks the dispatch interface type, whose values travel in variants.
constexpr std::string_view kDispatchTypeName = "IDISPATCH";
// The export name of the compiler's Boolean type, stored as U8 but a Boolean as a variant.
constexpr std::string_view kBooleanTypeName = "BOOLEAN";

bool IsOneOf(TPSBaseType bt, std::initializer_list<TPSBaseType> kinds) {
  for (TPSBaseType k : kinds)
    if (bt == k) return true;
  return false;
}

// The cast is unchecked, so the caller must already know that the base type is Array; a
// StaticArray record is read through its own class instead.
const TPSTypeRec* ElementOf(const TPSTypeRec* arrayType) {
  return static_cast<const TPSTypeRec_Array*>(arrayType)->ElementType;
}

bool IsDispatchType(const TPSTypeRec* type) {
  return type->PublicName == kDispatchTypeName;
}

// The 32-bit integer sources that U32 and S32 destinations accept.
bool IsIntegerSource(TPSBaseType bt) {
  return IsOneOf(bt, {TPSBaseType::U8, TPSBaseType::S8, TPSBaseType::U16, TPSBaseType::S16,
                      TPSBaseType::U32, TPSBaseType::S32, TPSBaseType::S64, TPSBaseType::Char,
                      TPSBaseType::WideChar, TPSBaseType::Variant});
}

// Char and WideChar are left out, just as ReadFloat refuses them, so a character never becomes a
// float by its code.
bool IsFloatSource(TPSBaseType bt) {
  return IsOneOf(
      bt, {TPSBaseType::U8, TPSBaseType::S8, TPSBaseType::U16, TPSBaseType::S16, TPSBaseType::U32,
           TPSBaseType::S32, TPSBaseType::S64, TPSBaseType::Single, TPSBaseType::Double,
           TPSBaseType::Extended, TPSBaseType::Variant, TPSBaseType::Currency});
}

// Builds any converted content in a separate block and swaps it in only when complete, so a failed
// conversion from a static array or a variant leaves the destination as it was.
TIFException AssignArray(void* dest, const TPSTypeRec* destType, const void* src,
                         const TPSTypeRec* srcType, const IPSClassHost* host) {
  const TPSTypeRec* element = ElementOf(destType);
  switch (srcType->BaseType) {
    case TPSBaseType::Array:
      // Two different array types are still compatible when they share the very same element
      // record; equal-looking but separate element records do not match.
      if (srcType != destType && ElementOf(srcType) != element) return kMismatch;
      return CopyValues(dest, src, destType) ? kOk : kMismatch;
    case TPSBaseType::StaticArray: {
      const auto* from = static_cast<const TPSTypeRec_StaticArray*>(srcType);
      if (from->ElementType != element) return kMismatch;
      // Fill a fresh block so that other holders of the old one keep their elements.
      void* fresh = nullptr;
      DynArraySetLength(&fresh, element, from->ElementCount);
      // An empty source skips the copy, since there is no element 0 to take the address of.
      bool copied = from->ElementCount == 0 || CopyValues(DynArrayElement(&fresh, element, 0), src,
                                                          element, from->ElementCount);
      if (copied) std::swap(*static_cast<void**>(dest), fresh);
      // After a successful swap this releases the destination's former block; after a failed copy
      // it releases the unused new one.
      DynArraySetLength(&fresh, element, 0);
      return copied ? kOk : kMismatch;
    }
    case TPSBaseType::Variant: {
      const auto& var = *static_cast<const TPSVariant*>(src);
      const TPSVariantArray* items = var.AsArray();
      if (var.VType() != TPSVarType::Array) return kMismatch;
      void* fresh = nullptr;
      DynArraySetLength(&fresh, element, static_cast<int64_t>(items->Items.size()));
      TIFException result = kOk;
      try {
        // Stops at the first element that fails: with three items and a mismatch on the second,
        // the third is never converted. Each item is itself a variant, hence the plain Variant
        // record as source type.
        for (size_t i = 0; i < items->Items.size() && result == kOk; ++i)
          result = AssignValue(DynArrayElement(&fresh, element, i), element, &items->Items[i],
                               PlainType(TPSBaseType::Variant), host);
      } catch (...) {
        // Element conversions can throw as well as return a code, and the partly filled block has
        // no other owner to release it.
        DynArraySetLength(&fresh, element, 0);
        throw;
      }
      if (result == kOk) std::swap(*static_cast<void**>(dest), fresh);
      DynArraySetLength(&fresh, element, 0);
      return result;
    }
    default:
      return kMismatch;
  }
}

// A dynamic array as a variant array of its elements.
TPSVariant ArrayToVariant(const void* src, const TPSTypeRec* srcType) {
  // ReadVariant leads back through AssignValue to ToVariant, so an array of arrays becomes nested
  // variant arrays. An element kind without a variant form raises ETypeMismatch here rather than
  // giving false.
  const TPSTypeRec* element = ElementOf(srcType);
  TPSVariantArray items;
  items.Items.resize(DynArrayLength(src));
  for (size_t i = 0; i < items.Items.size(); ++i)
    items.Items[i] = ReadVariant(DynArrayElement(src, element, i), element);
  return TPSVariant::FromArray(std::move(items));
}

// The variant form of a value; false when its kind has none.
bool ToVariant(const void* src, const TPSTypeRec* srcType, TPSVariant& out) {
  switch (srcType->BaseType) {
    case TPSBaseType::Variant:
      out = *static_cast<const TPSVariant*>(src);
      return true;
    case TPSBaseType::U8:
      // The export name alone separates the two: a byte of 1 becomes the Boolean True under this
      // name and the number 1 of kind Byte under any other. Any nonzero byte counts as True.
      if (srcType->PublicName == kBooleanTypeName)
        out = TPSVariant::FromBool(LoadAs<uint8_t>(src) != 0);
      else
        out = TPSVariant::FromInt(LoadAs<uint8_t>(src), TPSVarType::Byte);
      return true;
    case TPSBaseType::S8:
      out = TPSVariant::FromInt(LoadAs<int8_t>(src), TPSVarType::ShortInt);
      return true;
    case TPSBaseType::U16:
      out = TPSVariant::FromInt(LoadAs<uint16_t>(src), TPSVarType::Word);
      return true;
    case TPSBaseType::S16:
      out = TPSVariant::FromInt(LoadAs<int16_t>(src), TPSVarType::SmallInt);
      return true;
    case TPSBaseType::U32:
      out = TPSVariant::FromUInt32(LoadAs<uint32_t>(src));
      return true;
    case TPSBaseType::S32:
      out = TPSVariant::FromInt(LoadAs<int32_t>(src));
      return true;
    case TPSBaseType::S64:
      out = TPSVariant::FromInt64(LoadAs<int64_t>(src));
      return true;
    case TPSBaseType::Single:
      out = TPSVariant::FromSingle(LoadAs<float>(src));
      return true;
    case TPSBaseType::Double:
      out = TPSVariant::FromDouble(LoadAs<double>(src));
      return true;
    case TPSBaseType::Extended:
      // The variant receives a Double, so digits beyond that precision are lost.
      out = TPSVariant::FromDouble(static_cast<double>(LoadAs<long double>(src)));
      return true;
    case TPSBaseType::Currency:
      // Passes the scaled integer unchanged: 1.5 is stored as 15000 and stays exact.
      out = TPSVariant::FromCurrency(LoadAs<int64_t>(src));
      return true;
    case TPSBaseType::String:
    case TPSBaseType::PChar:
    case TPSBaseType::Char:
      out = TPSVariant::FromString(ReadText(src, srcType));
      return true;
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
    case TPSBaseType::WideChar:
      out = TPSVariant::FromWide(ReadWideText(src, srcType));
      return true;
    case TPSBaseType::Interface:
      out = TPSVariant::FromInterface(LoadAs<IPSInterface*>(src), IsDispatchType(srcType));
      return true;
    case TPSBaseType::Array:
      out = ArrayToVariant(src, srcType);
      return true;
    default:
      return false;
  }
}

TIFException AssignVariant(void* dest, const void* src, const TPSTypeRec* srcType) {
  // The conversion goes into a local first, so a source inside the destination's own variant is
  // still intact while it is read, and a mismatch leaves the destination untouched.
  TPSVariant value;
  if (!ToVariant(src, srcType, value)) return kMismatch;
  *static_cast<TPSVariant*>(dest) = std::move(value);
  return kOk;
}

// Takes over one reference of [fresh] into the Interface value at [dest].
void PutInterface(void* dest, IPSInterface* fresh) {
  // The old reference is released last, when the destination already holds the new one, so it
  // never names an interface that has just been let go.
  IPSInterface* old = LoadAs<IPSInterface*>(dest);
  StoreAs(dest, fresh);
  if (old) old->Release();
}

// A class instance is asked for the interface through the host, and a variant is taken only by the
// dispatch type.
TIFException AssignInterface(void* dest, const TPSTypeRec* destType, const void* src,
                             const TPSTypeRec* srcType, const IPSClassHost* host) {
  switch (srcType->BaseType) {
    case TPSBaseType::Interface:
      return CopyValues(dest, src, destType) ? kOk : kMismatch;
    case TPSBaseType::Class: {
      void* object = LoadAs<void*>(src);
      const auto& guid = static_cast<const TPSTypeRec_Interface*>(destType)->TypeGuid;
      // A nil object, a missing host and an object without the interface all end the same way,
      // with erInterfaceNotSupported and the destination unchanged. A found interface hands its
      // reference to the destination.
      IPSInterface* found = object && host ? host->GetObjectInterface(object, guid) : nullptr;
      if (!found) return TIFException::erInterfaceNotSupported;
      PutInterface(dest, found);
      return kOk;
    }
    case TPSBaseType::Variant: {
      if (!IsDispatchType(destType)) return kMismatch;
      const auto& var = *static_cast<const TPSVariant*>(src);
      // An empty or Null variant clears the destination, releasing what it held.
      if (var.IsEmpty() || var.IsNull()) {
        PutInterface(dest, nullptr);
        return kOk;
      }
      if (var.VType() != TPSVarType::Dispatch && var.VType() != TPSVarType::Unknown)
        throw EVariantTypeCastError(var.VType(), "Dispatch");
      IPSInterface* fresh = var.AsInterface();
      // PutInterface consumes one reference, while the variant keeps its own. Taking it before the
      // old value is released also matters when both are the same interface.
      if (fresh) fresh->AddRef();
      PutInterface(dest, fresh);
      return kOk;
    }
    default:
      return kMismatch;
  }
}

TIFException AssignProcPtr(void* dest, const void* src, const TPSTypeRec* srcType) {
  // Copies the whole value, procedure number and host method words together.
  if (srcType->BaseType == TPSBaseType::ProcPtr) {
    StoreAs(dest, LoadAs<TPSProcPtrValue>(src));
    return kOk;
  }
  // Only U32 is accepted as a number. WriteInt handles its signed integer for a ProcPtr itself,
  // and unlike this path it clears the host method words.
  if (srcType->BaseType != TPSBaseType::U32) return kMismatch;
  // Only the number changes; the host method words stay as they were.
  auto value = LoadAs<TPSProcPtrValue>(dest);
  value.ProcNo = LoadAs<uint32_t>(src);
  StoreAs(dest, value);
  return kOk;
}

// Copies the bare object pointer without any reference counting. An integer source is taken as a
// number given out by ObjectToNumber, and an unknown number yields nil.
TIFException AssignClass(void* dest, const void* src, const TPSTypeRec* srcType) {
  switch (srcType->BaseType) {
    case TPSBaseType::Class:
      StoreAs(dest, LoadAs<void*>(src));
      return kOk;
    case TPSBaseType::U32:
      StoreAs(dest, NumberToObject(LoadAs<uint32_t>(src)));
      return kOk;
    case TPSBaseType::S32:
      // The bits are kept as unsigned, so -1 looks up 4294967295 and not a negative index.
      StoreAs(dest, NumberToObject(static_cast<uint32_t>(LoadAs<int32_t>(src))));
      return kOk;
    default:
      return kMismatch;
  }
}

// Records of plain fields of the same kinds at the same places. The compiler has checked the
// declared types; a record the host makes for an event's argument (a TRect) has the layout of
// the script's type under a type record of its own.
bool SameLayout(const TPSTypeRec* a, const TPSTypeRec* b) {
  const auto* x = dynamic_cast<const TPSTypeRec_Record*>(a);
  const auto* y = dynamic_cast<const TPSTypeRec_Record*>(b);
  if (!x || !y || x->NeedsFinalize || y->NeedsFinalize || x->NativeSize != y->NativeSize ||
      x->Fields.size() != y->Fields.size() || x->NativeOffsets != y->NativeOffsets)
    return false;
  for (size_t i = 0; i < x->Fields.size(); ++i)
    if (x->Fields[i]->BaseType != y->Fields[i]->BaseType) return false;
  return true;
}

TIFException AssignSameType(void* dest, const TPSTypeRec* destType, const void* src,
                            const TPSTypeRec* srcType) {
  if (srcType != destType && !SameLayout(srcType, destType)) return kMismatch;
  return CopyValues(dest, src, destType) ? kOk : kMismatch;
}

TIFException AssignFloat(void* dest, TPSBaseType bt, const void* src, const TPSTypeRec* srcType) {
  // Refused kinds get a result code here, where ReadFloat would throw. Texts and characters are
  // among them.
  if (!IsFloatSource(srcType->BaseType)) return kMismatch;
  // The value passes through the widest float before it is narrowed to the destination; a Currency
  // of 15000 units arrives as 1.5.
  long double v =
      srcType->BaseType == TPSBaseType::U32 ? LoadAs<uint32_t>(src) : ReadFloat(src, srcType);
  if (bt == TPSBaseType::Single)
    StoreAs(dest, static_cast<float>(v));
  else if (bt == TPSBaseType::Double)
    StoreAs(dest, static_cast<double>(v));
  else
    StoreAs(dest, v);
  return kOk;
}

// Integers wrap to the destination's width without a range check. Unsigned and character kinds
// read through ReadUInt32, which also takes a variant holding a one-character text as its code,
// while signed kinds read through ReadInt32 or ReadInt64.
TIFException AssignInteger(void* dest, const TPSTypeRec* destType, const void* src,
                           const TPSTypeRec* srcType) {
  TPSBaseType bt = destType->BaseType;
  if (srcType->BaseType == TPSBaseType::Variant && destType->PublicName == kBooleanTypeName) {
    // A Boolean variant holds True as -1; the Boolean type stores it as 1.
    StoreAs<uint8_t>(dest, static_cast<const TPSVariant*>(src)->ToBool() ? 1 : 0);
    return kOk;
  }
  switch (bt) {
    case TPSBaseType::U8:
    case TPSBaseType::Char:
      // Keeps the low 8 bits: 300 is stored as 44. A source that is no integer, character or
      // variant makes the read throw, without a result code.
      StoreAs(dest, static_cast<uint8_t>(ReadUInt32(src, srcType)));
      return kOk;
    case TPSBaseType::U16:
    case TPSBaseType::WideChar:
      StoreAs(dest, static_cast<uint16_t>(ReadUInt32(src, srcType)));
      return kOk;
    case TPSBaseType::S8:
      StoreAs(dest, static_cast<int8_t>(ReadInt32(src, srcType)));
      return kOk;
    case TPSBaseType::S16:
      // Keeps the low 16 bits, so 40000 becomes -25536.
      StoreAs(dest, static_cast<int16_t>(ReadInt32(src, srcType)));
      return kOk;
    case TPSBaseType::U32:
      // The list holds the same kinds ReadUInt32 accepts, so this decides only how a refusal is
      // reported: by code, not by exception. A variant may still throw during its own conversion.
      if (!IsIntegerSource(srcType->BaseType)) return kMismatch;
      StoreAs(dest, ReadUInt32(src, srcType));
      return kOk;
    case TPSBaseType::S32:
      // The counterpart of AssignClass: the object is stored as its table number, and AssignClass
      // turns that number back into the same object. A U32 destination does not take objects.
      if (srcType->BaseType == TPSBaseType::Class) {
        StoreAs(dest, static_cast<int32_t>(ObjectToNumber(LoadAs<void*>(src))));
        return kOk;
      }
      if (!IsIntegerSource(srcType->BaseType)) return kMismatch;
      StoreAs(dest, ReadInt32(src, srcType));
      return kOk;
    default:
      StoreAs(dest, ReadInt64(src, srcType));
      return kOk;
  }
}

// The read accessors do the converting and throw ETypeMismatch for kinds without a text form. A U8
// source counts as a character code, so 65 gives "A", but an S32 of 65 is refused.
TIFException AssignText(void* dest, TPSBaseType bt, const void* src, const TPSTypeRec* srcType) {
  switch (bt) {
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      *static_cast<PSString*>(dest) = ReadText(src, srcType);
      return kOk;
    case TPSBaseType::WideString:
      *static_cast<PSWideString*>(dest) = ReadWideText(src, srcType);
      return kOk;
    default:
      *static_cast<PSWideString*>(dest) = ReadUnicodeText(src, srcType);
      return kOk;
  }
}

}  // namespace

// Only the source is followed through a Pointer; a caller whose destination may be one must
// resolve it first, as WriteVia does. Failure shows either as a returned code or as an exception
// from the accessors. The host serves only conversions from objects to interfaces, directly or as
// array elements.
TIFException AssignValue(void* dest, const TPSTypeRec* destType, const void* src,
                         const TPSTypeRec* srcType, const IPSClassHost* host) {
  // The common case: a plain value onto one of the same type is a byte copy under every rule.
  if (destType == srcType && !destType->NeedsFinalize &&
      destType->BaseType != TPSBaseType::ReturnAddress) {
    // The two places may overlap or be the same, which memmove allows.
    std::memmove(dest, src, destType->NativeSize);
    return kOk;
  }
  // Text onto text shares it.
  if (destType->BaseType == TPSBaseType::String && srcType->BaseType == TPSBaseType::String) {
    *static_cast<PSString*>(dest) = *static_cast<const PSString*>(src);
    return kOk;
  }
  // Raises ETypeMismatch for a Pointer without address or type. From here on the source type is
  // that of the value pointed to, which the helpers rely on.
  TPSValueRef from = Deref(src, srcType);
  src = from.Data;
  srcType = from.Type;
  TPSBaseType bt = destType->BaseType;
  switch (bt) {
    case TPSBaseType::U8:
    case TPSBaseType::S8:
    case TPSBaseType::U16:
    case TPSBaseType::S16:
    case TPSBaseType::U32:
    case TPSBaseType::S32:
    case TPSBaseType::Char:
    case TPSBaseType::WideChar:
    case TPSBaseType::S64:
      return AssignInteger(dest, destType, src, srcType);
    case TPSBaseType::Single:
    case TPSBaseType::Double:
    case TPSBaseType::Extended:
      return AssignFloat(dest, bt, src, srcType);
    case TPSBaseType::String:
    case TPSBaseType::PChar:
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      return AssignText(dest, bt, src, srcType);
    case TPSBaseType::Currency:
      // Other numbers are scaled on the way: an S32 of 3 is stored as 30000. A result outside the
      // 64-bit range becomes the lowest 64-bit value.
      StoreAs(dest, ReadCurrency(src, srcType));
      return kOk;
    case TPSBaseType::Record:
    case TPSBaseType::StaticArray:
    case TPSBaseType::Set:
      return AssignSameType(dest, destType, src, srcType);
    case TPSBaseType::Array:
      // The host goes along because the elements of a variant array are assigned one by one and
      // may need it.
      return AssignArray(dest, destType, src, srcType, host);
    case TPSBaseType::Variant:
      return AssignVariant(dest, src, srcType);
    case TPSBaseType::ProcPtr:
      return AssignProcPtr(dest, src, srcType);
    case TPSBaseType::Class:
      return AssignClass(dest, src, srcType);
    case TPSBaseType::Interface:
      return AssignInterface(dest, destType, src, srcType, host);
    default:
      return kMismatch;
  }
}

namespace {

// One table for the process: scripts run on one thread, and a number must keep naming its
// object wherever the integer travels. Numbers are never reused.
struct ObjectNumbers {
  // Indexed by number. Slot 0 is taken by null from the start, so real objects count from 1 and 0
  // always means nil.
  std::vector<void*> objects{nullptr};
  // The reverse direction, from object to number; each new object must enter both containers
  // together.
  std::unordered_map<void*, uint32_t> numbers;
};

ObjectNumbers& TheObjectNumbers() {
  static ObjectNumbers table;
  return table;
}

}  // namespace

// Gives the same object the same number on every call. With only the null slot present, the first
// object gets 1, a second gets 2, and asking for the first again returns 1 without growing the
// table.
uint32_t ObjectToNumber(void* object) {
  if (!object) return 0;
  ObjectNumbers& table = TheObjectNumbers();
  // The current list size is the index the object will occupy, so it must be taken before the push
  // below. For an object already known, the offered number is ignored.
  auto [it, added] = table.numbers.try_emplace(object, static_cast<uint32_t>(table.objects.size()));
  if (added) table.objects.push_back(object);
  return it->second;
}

// A number never given out yields null instead of reading past the list; 0 reaches the null in the
// first slot.
void* NumberToObject(uint32_t number) {
  ObjectNumbers& table = TheObjectNumbers();
  return number < table.objects.size() ? table.objects[number] : nullptr;
}

}  // namespace tarvo::executor
