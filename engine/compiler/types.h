// Compile-time type objects: the type classes, parameter declarations, host class and interface
// descriptions, and the compatibility and operator-typing rules between them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/executor/basetypes.h"
#include "engine/executor/keptqueue.h"

namespace tarvo::compiler {

using executor::TPSBaseType;

class TPSPascalCompiler;
class TPSCompileTimeClass;
class TPSInterface;

// A name as every table keeps it: upper-cased with its hash, plus the written spelling.
struct TPSName {
  std::string Name;
  uint32_t Hash = 0;
  std::string OrgName;

  void Set(std::string_view written);
  bool Is(uint32_t hash, std::string_view upper) const { return Hash == hash && Name == upper; }
};

// Where a declaration was written.
struct TPSSourcePos {
  uint32_t Pos = 0;
  uint32_t Row = 0;
  uint32_t Col = 0;
};

enum class TPSTypeKind : uint8_t {
  Plain,
  Variant,
  Record,
  Array,
  StaticArray,
  Set,
  Enum,
  Procedural,
  Class,
  Interface,
  Link
};

enum class TPSParameterMode : uint8_t { pmIn = 0, pmOut = 1, pmInOut = 2 };

class TPSType;

struct TPSParameterDecl {
  std::string OrgName;
  TPSParameterMode Mode = TPSParameterMode::pmIn;
  TPSType* Type = nullptr;  // null: untyped, any argument type is accepted
  TPSSourcePos Where;
};

struct TPSParametersDecl {
  TPSType* Result = nullptr;
  std::vector<TPSParameterDecl> Params;

  // Same count, order, modes and types (links resolved).
  bool Same(const TPSParametersDecl& other) const;
};

class TPSType {
 public:
  TPSType(TPSBaseType baseType, TPSTypeKind kind = TPSTypeKind::Plain)
      : BaseType(baseType), Kind(kind) {}
  virtual ~TPSType() = default;
  TPSType(const TPSType&) = delete;
  TPSType& operator=(const TPSType&) = delete;

  TPSName Name;
  TPSBaseType BaseType;
  TPSTypeKind Kind;
  TPSSourcePos Where;
  bool Used = false;
  bool ExportName = false;
  int32_t FinalTypeNo = -1;  // -1 until the type is first used
  // A host type's description for the reference, and the reference page it belongs to.
  std::string_view Doc;
  std::string_view Group;
};

class TPSVariantType final : public TPSType {
 public:
  TPSVariantType() : TPSType(TPSBaseType::Variant, TPSTypeKind::Variant) {}
};

struct TPSRecordFieldTypeDef {
  TPSName FieldName;
  TPSType* Type = nullptr;
};

class TPSRecordType final : public TPSType {
 public:
  TPSRecordType() : TPSType(TPSBaseType::Record, TPSTypeKind::Record) {}
  std::vector<TPSRecordFieldTypeDef> Fields;
  // Index of the field, or -1.
  int FindField(uint32_t hash, std::string_view upper) const;
};

class TPSArrayType : public TPSType {
 public:
  explicit TPSArrayType(TPSType* element, TPSBaseType bt = TPSBaseType::Array,
                        TPSTypeKind kind = TPSTypeKind::Array)
      : TPSType(bt, kind), ArrayType(element) {}
  TPSType* ArrayType;
};

class TPSStaticArrayType final : public TPSArrayType {
 public:
  TPSStaticArrayType(TPSType* element, int64_t low, uint32_t length)
      : TPSArrayType(element, TPSBaseType::StaticArray, TPSTypeKind::StaticArray),
        StartOffset(low),
        Length(length) {}
  int64_t StartOffset;
  uint32_t Length;
};

class TPSSetType final : public TPSType {
 public:
  explicit TPSSetType(TPSType* element)
      : TPSType(TPSBaseType::Set, TPSTypeKind::Set), SetType(element) {}
  TPSType* SetType;
  uint32_t BitSize() const;
  uint32_t ByteSize() const { return (BitSize() + 7) / 8; }
};

class TPSEnumType final : public TPSType {
 public:
  explicit TPSEnumType(uint32_t high)
      : TPSType(TPSBaseType::Enum, TPSTypeKind::Enum), HighValue(high) {}
  uint32_t HighValue;
};

class TPSProceduralType final : public TPSType {
 public:
  TPSProceduralType() : TPSType(TPSBaseType::ProcPtr, TPSTypeKind::Procedural) {}
  TPSParametersDecl ProcDef;
};

class TPSClassType final : public TPSType {
 public:
  TPSClassType() : TPSType(TPSBaseType::Class, TPSTypeKind::Class) {}
  TPSCompileTimeClass* Cl = nullptr;
};

class TPSInterfaceType final : public TPSType {
 public:
  TPSInterfaceType() : TPSType(TPSBaseType::Interface, TPSTypeKind::Interface) {}
  TPSInterface* Intf = nullptr;
};

class TPSTypeLink final : public TPSType {
 public:
  explicit TPSTypeLink(TPSType* target)
      : TPSType(TPSBaseType::Type, TPSTypeKind::Link), LinkType(target) {}
  TPSType* LinkType;
};

// A link yields its target; anything else yields itself.
TPSType* Resolve(TPSType* t);

// Members of a host class.
enum class TPSClassItemKind : uint8_t { Method, Constructor, Property };

struct TPSDelphiClassItem {
  TPSClassItemKind ItemKind = TPSClassItemKind::Method;
  TPSName MemberName;
  TPSParametersDecl Decl;  // a property: Result is its type, Params its index parameters
  TPSCompileTimeClass* Owner = nullptr;
  int32_t ProcNo = -1;  // method helper, created on first use
  uint8_t Access = 0;   // property: 0 read and write, 1 read-only, 2 write-only
  int32_t ReadProcNo = -1;
  int32_t WriteProcNo = -1;
  std::string Declaration;  // as the host registered it: a method's text, a property's types
  std::string_view Doc;     // the member's description for the reference
};

class TPSCompileTimeClass {
 public:
  TPSCompileTimeClass(TPSPascalCompiler& owner, std::string_view name, TPSClassType* type);

  // Declares members as the methods below do; a host hands it to DeferMembers.
  using TPSMemberDeclaration = std::function<void(TPSCompileTimeClass&)>;
  // Keeps [declare] to run when the class's members are first looked at, seeing only the
  // types known now and belonging to the current reference page, as if it ran now. Kept
  // declarations run in the order they were given, before any member declared later.
  void DeferMembers(TPSMemberDeclaration declare);
  // Runs the kept declarations; every look at the members does this first.
  void DeclareMembers();
  // True when no member was declared or kept for later.
  bool HasNoMembers() const { return fMembers.empty() && fDeferred.empty(); }

  // Reads a method or constructor declaration; false when it does not parse.
  bool DeclareMethod(std::string_view declaration);
  // [typeList] is the property type followed by the types of its index parameters.
  void DeclareProperty(std::string_view name, std::string_view typeList, uint8_t access);
  void SetDefaultProperty(std::string_view name);
  // Gives the members named [name] (a method's overloads, a property) their description;
  // a name that matches no member is kept in StrayDocs, for the reference to report.
  void Describe(std::string_view name, std::string_view doc);

  // Searches this class and its parents; null when no member has the name.
  TPSDelphiClassItem* FindMember(uint32_t hash, std::string_view upper);
  // True when this class is [other] or descends from it.
  bool InheritsFrom(const TPSCompileTimeClass* other) const;

  const std::vector<std::unique_ptr<TPSDelphiClassItem>>& Members() {
    DeclareMembers();
    return fMembers;
  }
  TPSDelphiClassItem* DefaultProperty() {
    DeclareMembers();
    return fDefaultProperty;
  }
  const std::vector<std::string>& StrayDocs() {
    DeclareMembers();
    return fStrayDocs;
  }

  TPSName ClassName;
  TPSClassType* ClassType;
  TPSCompileTimeClass* Parent = nullptr;
  bool Abstract = false;
  int32_t CastProcNo = -1;
  int32_t NilProcNo = -1;

 private:
  struct TDeferred {
    TPSMemberDeclaration Declare;
    size_t VisibleTypes;  // the types declared before it
    std::string_view Group;
  };

  TPSPascalCompiler& fOwner;
  std::vector<std::unique_ptr<TPSDelphiClassItem>> fMembers;
  TPSDelphiClassItem* fDefaultProperty = nullptr;
  std::vector<std::string> fStrayDocs;
  executor::TPSKeptQueue<TDeferred> fDeferred;
  bool fDeclaring = false;  // running the kept declarations
};

struct TPSInterfaceMethod {
  TPSName MethodName;
  TPSParametersDecl Decl;
  uint32_t Slot = 0;  // position among all methods, parents' first
  uint8_t CallingConvention = 0;
  int32_t ProcNo = -1;
};

class TPSInterface {
 public:
  TPSInterface(TPSPascalCompiler& owner, std::string_view name, TPSInterfaceType* type);

  // Reads a method declaration (basic grammar); false when it does not parse.
  bool RegisterMethod(std::string_view declaration, uint8_t callingConvention = 0);
  TPSInterfaceMethod* FindMethod(uint32_t hash, std::string_view upper);
  bool InheritsFrom(const TPSInterface* other) const;
  uint32_t MethodCount() const;

  TPSName IntfName;
  TPSInterfaceType* Type;
  TPSInterface* Parent = nullptr;
  std::array<uint8_t, 16> Guid{};
  std::vector<std::unique_ptr<TPSInterfaceMethod>> Methods;

 private:
  TPSPascalCompiler& fOwner;
};

// Base-type classes of the compatibility and operator rules.
bool IsIntegerType(const TPSType* t);
bool IsRealType(const TPSType* t);
bool IsNumericType(const TPSType* t);
bool IsStringLike(const TPSType* t);
bool IsWideStringLike(const TPSType* t);
bool IsBooleanType(const TPSType* t, const TPSType* booleanType);
// An integer, S64, Variant or enumeration: what loop variables and bounds may be.
bool IsOrdinalLoopType(const TPSType* t);

// The bounds Low and High report for [t] when they are fixed by the type (ordinals and static
// arrays); false for types whose bounds depend on the value, or that have none.
bool FixedBounds(const TPSType* t, int64_t& low, int64_t& high);

// Whether a value of type [from] may be stored into [to]; [cast] allows the explicit-conversion
// extras.
bool IsCompatibleType(TPSType* to, TPSType* from, bool cast);

}  // namespace tarvo::compiler
