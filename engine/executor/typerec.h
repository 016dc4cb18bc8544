// Run-time type records: the description of every value the executor touches, with the
// observable storage size and the native layout we actually use on this host.
//
// Building a type record (the loader does this for each record of a container):
//   - plain kinds (integers, floats, texts, Pointer, PChar, Variant, Char, WideChar,
//     Currency, ReturnAddress):                  std::make_unique<TPSTypeRec>(bt)
//   - Record:        TPSTypeRec_Record({field type records, in order})      (at least one)
//   - Array:         TPSTypeRec_Array(element type record)
//   - StaticArray:   TPSTypeRec_StaticArray(element type record, count, LowBound)
//   - Set:           TPSTypeRec_Set(bit count)                                (at most 256)
//   - ProcPtr:       TPSTypeRec_ProcPtr(declaration string)
//   - Class:         TPSTypeRec_Class(host class name)
//   - Interface:     TPSTypeRec_Interface(TPSGuid from the 16 container bytes)
// The plain constructor is only for the plain kinds: the value operations rely on every Record,
// Array, StaticArray, Set, ProcPtr, Class and Interface record being of its own class.
// Every constructor computes StorageSize, NativeSize and the record offsets at once, so a
// record is complete as soon as it exists. Then, when the type is exported, SetExportName;
// and attributes go into Attributes (AddValue gives initialised storage of the value's type,
// to be filled as valuelayout.h describes or through the Write accessors of accessors.h). Element
// and field type records are not owned: the executor's type table owns every record and outlives
// the references between them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/executor/basetypes.h"

namespace tarvo::executor {

class TPSTypeRec;

// Sizes are computed in 64 bits and stop growing at this bound, so a container that nests
// huge static arrays cannot wrap a size around; anything this large can never be allocated
// and the loader refuses a type whose NativeSize reaches it.
inline constexpr uint64_t kTypeSizeLimit = uint64_t{1} << 40;

// A value of a given type living in its own heap block: initialised on creation, released on
// destruction. Attribute values use it; so can anyone who needs a stand-alone typed value.
class TPSOwnedValue {
 public:
  explicit TPSOwnedValue(const TPSTypeRec* type);
  ~TPSOwnedValue();
  TPSOwnedValue(const TPSOwnedValue&) = delete;
  TPSOwnedValue& operator=(const TPSOwnedValue&) = delete;

  const TPSTypeRec* Type() const { return type_; }
  void* Data() const { return data_; }

 private:
  const TPSTypeRec* type_;
  void* data_;
};

// One attribute of a type or procedure: its type name (with the name hash) and typed values.
class TPSRuntimeAttribute {
 public:
  explicit TPSRuntimeAttribute(std::string typeName);

  const std::string& AttribType() const { return typeName_; }
  uint32_t AttribTypeHash() const { return typeNameHash_; }
  size_t ValueCount() const { return values_.size(); }
  const TPSOwnedValue& Value(size_t i) const { return *values_[i]; }

  // Appends an initialised value of [type] and returns its storage for the caller to fill.
  void* AddValue(const TPSTypeRec* type);
  // Drops the last value again (a value whose reading failed).
  void DeleteLastValue();

 private:
  std::string typeName_;
  uint32_t typeNameHash_;
  std::vector<std::unique_ptr<TPSOwnedValue>> values_;
};

class TPSRuntimeAttributes {
 public:
  size_t Count() const { return items_.size(); }
  TPSRuntimeAttribute& Item(size_t i) const { return *items_[i]; }
  TPSRuntimeAttribute& Add(std::string typeName);
  // The first attribute whose type name equals [typeName] ignoring ASCII case, or nullptr.
  const TPSRuntimeAttribute* FindAttribute(std::string_view typeName) const;

 private:
  std::vector<std::unique_ptr<TPSRuntimeAttribute>> items_;
};

// An interface identifier in its 16-byte in-memory form.
struct TPSGuid {
  std::array<uint8_t, 16> Bytes{};
  bool operator==(const TPSGuid&) const = default;
};

class TPSTypeRec {
 public:
  explicit TPSTypeRec(TPSBaseType baseType);
  virtual ~TPSTypeRec() = default;
  TPSTypeRec(const TPSTypeRec&) = delete;
  TPSTypeRec& operator=(const TPSTypeRec&) = delete;

  TPSBaseType BaseType;
  // Empty unless the type is exported; the hash is MakeHash of the name as stored.
  std::string PublicName;
  uint32_t PublicNameHash = 0;
  TPSRuntimeAttributes Attributes;

  // The size scripts and the listing observe (SizeOf, record field offsets).
  uint64_t StorageSize = 0;
  // Our in-memory layout: bytes one value occupies and its alignment.
  uint64_t NativeSize = 0;
  uint32_t NativeAlign = 1;
  // Bytes a value takes on the value stack, whose slots all start on a 16-byte boundary
  // (which suits every native value kind).
  uint64_t SlotSize = 16;
  static constexpr uint64_t kSlotAlign = 16;
  // True when values of this type hold something that must be released: texts, dynamic
  // arrays, variants, interfaces, pointers owning a copy, and records or static arrays
  // containing any of those.
  bool NeedsFinalize = false;

  void SetExportName(std::string name);

 protected:
  // Fills the size fields once the kind's own data is in place.
  void SetSizes(uint64_t storageSize, uint64_t nativeSize, uint32_t nativeAlign);
};

class TPSTypeRec_Record : public TPSTypeRec {
 public:
  explicit TPSTypeRec_Record(std::vector<const TPSTypeRec*> fields);

  std::vector<const TPSTypeRec*> Fields;
  // Observable offsets: each field at the sum of the StorageSize of the fields before it.
  std::vector<uint64_t> Offsets;
  // Where each field really lives in our layout (aligned to the field's native alignment).
  std::vector<uint64_t> NativeOffsets;
};

class TPSTypeRec_Array : public TPSTypeRec {
 public:
  explicit TPSTypeRec_Array(const TPSTypeRec* elementType);

  const TPSTypeRec* ElementType;

 protected:
  TPSTypeRec_Array(TPSBaseType baseType, const TPSTypeRec* elementType);
};

class TPSTypeRec_StaticArray : public TPSTypeRec_Array {
 public:
  TPSTypeRec_StaticArray(const TPSTypeRec* elementType, uint32_t elementCount, int32_t lowBound);

  uint32_t ElementCount;
  // The start index the script declared; operand indexes always count from 0.
  int32_t LowBound;
};

class TPSTypeRec_Set : public TPSTypeRec {
 public:
  explicit TPSTypeRec_Set(uint32_t bitSize);

  uint32_t SetBitSize;
  uint32_t SetByteSize() const { return (SetBitSize + 7) / 8; }
};

class TPSTypeRec_ProcPtr : public TPSTypeRec {
 public:
  explicit TPSTypeRec_ProcPtr(std::string procDecl);

  std::string ProcDecl;
};

class TPSTypeRec_Class : public TPSTypeRec {
 public:
  explicit TPSTypeRec_Class(std::string className);

  // The host class name as the compiler wrote it.
  std::string ClassName;
};

class TPSTypeRec_Interface : public TPSTypeRec {
 public:
  explicit TPSTypeRec_Interface(const TPSGuid& typeGuid);

  TPSGuid TypeGuid;
};

}  // namespace tarvo::executor
