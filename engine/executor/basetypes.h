// The one-byte base type codes that describe every value of the engine, with the listing
// words and the storage sizes a script can observe.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvo::executor {

// The first property of every type record. Codes 1..28 travel in containers; Enum, Type and
// ExtClass exist only inside the compiler and in listing type names.
enum class TPSBaseType : uint8_t {
  ReturnAddress = 0,
  U8 = 1,
  S8 = 2,
  U16 = 3,
  S16 = 4,
  U32 = 5,
  S32 = 6,
  Single = 7,
  Double = 8,
  Extended = 9,
  String = 10,
  Record = 11,
  Array = 12,
  Pointer = 13,
  PChar = 14,
  ResourcePointer = 15,
  Variant = 16,
  S64 = 17,
  Char = 18,
  WideString = 19,
  WideChar = 20,
  ProcPtr = 21,
  StaticArray = 22,
  Set = 23,
  Currency = 24,
  Class = 25,
  Interface = 26,
  NotificationVariant = 27,
  UnicodeString = 28,
  Enum = 129,
  Type = 130,
  ExtClass = 131,
};

// The highest code a container may hold.
inline constexpr uint8_t kLastContainerBaseType = 28;
// A set names at most this many elements, so its storage never exceeds 32 bytes.
inline constexpr uint32_t kMaxSetBits = 256;

// The range of values of an integer or character base type; false for every other type.
constexpr bool OrdinalRange(TPSBaseType bt, int64_t& low, int64_t& high) {
  switch (bt) {
    case TPSBaseType::U8:
    case TPSBaseType::Char:
      low = 0, high = UINT8_MAX;
      return true;
    case TPSBaseType::S8:
      low = INT8_MIN, high = INT8_MAX;
      return true;
    case TPSBaseType::U16:
    case TPSBaseType::WideChar:
      low = 0, high = UINT16_MAX;
      return true;
    case TPSBaseType::S16:
      low = INT16_MIN, high = INT16_MAX;
      return true;
    case TPSBaseType::U32:
      low = 0, high = UINT32_MAX;
      return true;
    case TPSBaseType::S32:
      low = INT32_MIN, high = INT32_MAX;
      return true;
    case TPSBaseType::S64:
      low = INT64_MIN, high = INT64_MAX;
      return true;
    default:
      return false;
  }
}

// The word the bytecode listing prints for a base type; empty for ReturnAddress,
// NotificationVariant and codes that name no type (the listing then prints "Unknown n").
// Record, Array and StaticArray give their plain words; the listing decorates them.
constexpr std::string_view BaseTypeName(TPSBaseType bt) {
  switch (bt) {
    case TPSBaseType::U8:
      return "U8";
    case TPSBaseType::S8:
      return "S8";
    case TPSBaseType::U16:
      return "U16";
    case TPSBaseType::S16:
      return "S16";
    case TPSBaseType::U32:
      return "U32";
    case TPSBaseType::S32:
      return "S32";
    case TPSBaseType::Single:
      return "Single";
    case TPSBaseType::Double:
      return "Double";
    case TPSBaseType::Extended:
      return "Extended";
    case TPSBaseType::String:
      return "String";
    case TPSBaseType::Record:
      return "Record";
    case TPSBaseType::Array:
      return "Array";
    case TPSBaseType::Pointer:
      return "Pointer";
    case TPSBaseType::PChar:
      return "PChar";
    case TPSBaseType::ResourcePointer:
      return "ResourcePointer";
    case TPSBaseType::Variant:
      return "Variant";
    case TPSBaseType::S64:
      return "S64";
    case TPSBaseType::Char:
      return "Char";
    case TPSBaseType::WideString:
      return "WideString";
    case TPSBaseType::WideChar:
      return "WideChar";
    case TPSBaseType::ProcPtr:
      return "ProcPtr";
    case TPSBaseType::StaticArray:
      return "StaticArray";
    case TPSBaseType::Set:
      return "Set";
    case TPSBaseType::Currency:
      return "Currency";
    case TPSBaseType::Class:
      return "Class";
    case TPSBaseType::Interface:
      return "Interface";
    case TPSBaseType::UnicodeString:
      return "UnicodeString";
    case TPSBaseType::Enum:
      return "Enum";
    case TPSBaseType::Type:
      return "Type";
    case TPSBaseType::ExtClass:
      return "ExtClass";
    case TPSBaseType::ReturnAddress:
    case TPSBaseType::NotificationVariant:
      return {};
  }
  return {};
}

// True for the codes a container may carry in a type record: 1..28 without ResourcePointer
// and NotificationVariant, which have no run-time meaning.
constexpr bool IsContainerBaseType(uint8_t code) {
  return code >= 1 && code <= kLastContainerBaseType &&
         code != static_cast<uint8_t>(TPSBaseType::ResourcePointer) &&
         code != static_cast<uint8_t>(TPSBaseType::NotificationVariant);
}

// The observable size (SizeOf, record field offsets) of a base type whose size does not
// depend on the type's own data. Record, StaticArray and Set are computed by their type
// records; they and the compiler-only codes give 0 here.
constexpr uint32_t BaseStorageSize(TPSBaseType bt) {
  switch (bt) {
    case TPSBaseType::U8:
    case TPSBaseType::S8:
    case TPSBaseType::Char:
      return 1;
    case TPSBaseType::U16:
    case TPSBaseType::S16:
    case TPSBaseType::WideChar:
      return 2;
    case TPSBaseType::U32:
    case TPSBaseType::S32:
    case TPSBaseType::Single:
    case TPSBaseType::String:
    case TPSBaseType::Array:
    case TPSBaseType::PChar:
    case TPSBaseType::WideString:
    case TPSBaseType::Class:
    case TPSBaseType::Interface:
    case TPSBaseType::UnicodeString:
      return 4;
    case TPSBaseType::Double:
    case TPSBaseType::S64:
    case TPSBaseType::Currency:
      return 8;
    case TPSBaseType::Extended:
      return 10;
    case TPSBaseType::ReturnAddress:
    case TPSBaseType::Pointer:
    case TPSBaseType::ProcPtr:
      return 12;
    case TPSBaseType::Variant:
      return 16;
    case TPSBaseType::Record:
    case TPSBaseType::StaticArray:
    case TPSBaseType::Set:
    case TPSBaseType::ResourcePointer:
    case TPSBaseType::NotificationVariant:
    case TPSBaseType::Enum:
    case TPSBaseType::Type:
    case TPSBaseType::ExtClass:
      return 0;
  }
  return 0;
}

// Managed values need release when they die and reference-aware copying. A Record or
// StaticArray of plain values is managed by this rule too; TPSTypeRec::NeedsFinalize tells
// whether a particular type really holds something to release.
constexpr bool IsManagedBaseType(TPSBaseType bt) {
  switch (bt) {
    case TPSBaseType::String:
    case TPSBaseType::Record:
    case TPSBaseType::Array:
    case TPSBaseType::Pointer:
    case TPSBaseType::Variant:
    case TPSBaseType::WideString:
    case TPSBaseType::StaticArray:
    case TPSBaseType::Interface:
    case TPSBaseType::UnicodeString:
      return true;
    default:
      return false;
  }
}

// The integer kinds that serve as conditions and indexes: 1-, 2- and 4-byte integers.
constexpr bool IsSmallIntBaseType(TPSBaseType bt) {
  return bt >= TPSBaseType::U8 && bt <= TPSBaseType::S32;
}

}  // namespace tarvo::executor
