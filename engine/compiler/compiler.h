// TPSPascalCompiler: compiles one script text into the bytecode container, keeping the tables of
// one compilation, the host registrations and the messages.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/compiler/lexer.h"
#include "engine/compiler/messages.h"
#include "engine/compiler/types.h"
#include "engine/executor/bytecode.h"

namespace tarvo::compiler {

// Raised by host registration operations; the texts are the system's own.
class EPSCompilerRegistration : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Each option is its own bit, so a host can combine them in CompilerOptions by or-ing:
// icAllowNoBegin with icAllowNoEnd gives 1 + 4 = 5. A new option needs the next free power of two,
// and the uint8_t base leaves room for eight bits.
enum TPSCompOption : uint8_t {
  icAllowNoBegin = 1,
  icAllowUnit = 2,
  icAllowNoEnd = 4,
  icBooleanShortCircuit = 8,
};

// A typed compile-time value: constants, literals and folded results.
struct TPSConstValue {
  TPSConstValue() = default;
  // Building a fresh value through this form also resets F, S and Ref to their defaults. FoldConst
  // counts on that when it replaces a left operand with the Boolean result of a comparison.
  TPSConstValue(TPSType* type, int64_t i = 0) : Type(type), I(i) {}
  TPSConstValue(TPSType* type, std::string s) : Type(type), S(std::move(s)) {}

  // Decides which of the fields below holds the value, so code that changes the type must move the
  // value as well. When FoldConst joins the integer 3 with a real, it copies I = 3 to F = 3.0
  // before it changes Type. Null means that no value has been set yet.
  TPSType* Type = nullptr;
  int64_t I = 0;  // integers, enumerations, Char, WideChar, Currency (scaled), procedure numbers
  long double F = 0;       // Single, Double, Extended
  std::string S;           // String, PChar, WideString, UnicodeString (8-bit), set bytes
  TPSType* Ref = nullptr;  // a type reference's target
};

class TPSConstant {
 public:
  TPSName ConstName;
  TPSConstValue Value;
  TPSSourcePos Where;
  std::string_view Doc;  // host constants: the description for the reference
  std::string_view Group;

  // Typed setters of host constants; they raise on a type that cannot take the value.
  void SetInt(int64_t value);
  void SetString(std::string_view value);
};

struct TPSVar {
  TPSName VarName;
  TPSType* Type = nullptr;
  bool Used = false;
  std::string ExportName;  // host variables: the upper-cased name; script variables: empty
  TPSSourcePos Where;
  std::string_view Doc;  // host variables: the description for the reference
  std::string_view Group;
};

// A host procedure known to the compiler; it enters the procedure list on first use.
struct TPSRegProc {
  TPSName ProcName;
  TPSParametersDecl Decl;
  bool ExportName = true;
  std::string ImportDecl;
  int32_t ProcNo = -1;
  std::string Declaration;                 // the text the host registered
  std::optional<TPSSourcePos> DeclaredAt;  // a routine the script declared external
  std::string_view Doc;                    // the description for the reference
  std::string_view Group;
  // A declaration whose parameters are read when a script first names the routine: the
  // grammar it is read with and the types it sees, those declared before it.
  struct TPending {
    std::string_view Text;  // the library's own text, which outlives the compiler
    bool FullGrammar;
    size_t VisibleTypes;
  };
  std::optional<TPending> Pending;
};

struct TPSAttribute {
  std::string TypeName;
  std::vector<TPSConstValue> Values;
};

struct TPSLabel {
  TPSName LabelName;
  // The value -1 lies outside the unsigned offsets that CodePos() returns, so a label that has
  // been declared but not placed differs from one placed at offset 0.
  int64_t CodePos = -1;
  TPSSourcePos Where;
};

// Patching needs both positions, because the value is written at At but measured from End. A jump
// whose instruction ends at 20 and whose target is 50 stores 30.
struct TPSCondJump {
  uint32_t At;   // the offset operand
  uint32_t End;  // the end of the instruction, where offsets count from
};

// A goto may be read before its label has a code position. The operand's place is therefore noted
// here, and PatchGotos fills it in after the whole body has been read.
struct TPSGotoFixup {
  uint32_t OperandPos;
  uint32_t Label;
};

// Common base that lets fProcs number script and host procedures in one sequence. External tells
// which derived class an entry has; the downcasts are static and unchecked, so test it first
// unless the index came from fInternalProcIndex.
class TPSProcedure {
 public:
  explicit TPSProcedure(bool external) : External(external) {}
  // Must stay virtual, since fProcs deletes the derived objects through pointers to this base.
  virtual ~TPSProcedure() = default;
  const bool External;
  std::vector<TPSAttribute> Attributes;
};

// A procedure written in the script. ReadProcedure creates it from its heading, the section
// readers fill ProcVars and Labels, the body adds code and gotos, and FinishProcedure checks
// labels, patches gotos and gives hints.
class TPSInternalProcedure final : public TPSProcedure {
 public:
  TPSInternalProcedure() : TPSProcedure(false) {}
  TPSName ProcName;
  TPSParametersDecl Decl;
  // True from a heading without a body until ReadProcedure meets the body. While it is set, a
  // second heading with this name is matched to the entry instead of being refused as a duplicate.
  bool Forwarded = false;
  // Matters for functions alone: if it is still false at the end, FinishProcedure hints that
  // Result was not used.
  bool ResultUsed = false;
  // The position in this vector is the variable number passed to OnUseVariable, so keep the order
  // of declaration. Do not hold pointers to elements while more may be added, because growth moves
  // them.
  std::vector<TPSVar> ProcVars;
  std::vector<TPSLabel> Labels;
  std::vector<TPSGotoFixup> Gotos;
  std::string Data;  // the code
  TPSSourcePos Where;
};

class TPSExternalProcedure final : public TPSProcedure {
 public:
  TPSExternalProcedure(TPSRegProc* reg, TPSSourcePos firstUse)
      : TPSProcedure(true), RegProc(reg), FirstUse(firstUse) {}
  TPSRegProc* RegProc;
  TPSSourcePos FirstUse;  // where the script first calls it
};

// Objects that keep their address while more are added, stored in blocks instead of one
// allocation each; constness is shallow, as with a vector of unique_ptr.
template <class T>
class TPSStableList {
 public:
  template <class... Args>
  T& Add(Args&&... args) {
    if (fBlocks.empty() || fBlocks.back()->size() == kBlock) {
      fBlocks.push_back(std::make_unique<std::vector<T>>());
      fBlocks.back()->reserve(kBlock);
    }
    fBlocks.back()->emplace_back(std::forward<Args>(args)...);
    ++fCount;
    return fBlocks.back()->back();
  }
  T& operator[](size_t i) const { return (*fBlocks[i / kBlock])[i % kBlock]; }
  size_t size() const { return fCount; }
  void clear() {
    fBlocks.clear();
    fCount = 0;
  }

 private:
  static constexpr size_t kBlock = 64;
  std::vector<std::unique_ptr<std::vector<T>>> fBlocks;
  size_t fCount = 0;
};

// Ordered entries with a hash index; lookups find the oldest or the newest of a name. The
// index is one table of small slots, open addressing on the hash: nearly every hash has one
// entry, kept in its slot; a hash with more keeps them all in a list of its own. The entries
// found stay valid until the next Add.
class TPSNameIndex {
 public:
  void Add(uint32_t hash, uint32_t index);
  // The entries of [hash], oldest first; empty if none.
  std::span<const uint32_t> Find(uint32_t hash) const;
  void Clear();

 private:
  static constexpr uint32_t kUnused = UINT32_MAX;
  struct TSlot {
    uint32_t Hash = 0;
    uint32_t First = 0;
    uint32_t More =
        kUnused;  // kUnused: a free slot; 0: First alone; n: the entries in fMore[n - 1]
  };
  size_t FirstSlot(uint32_t hash) const;
  void Rebuild(size_t slots);

  std::vector<TSlot> fSlots;  // a power of two in size, at most half used
  std::vector<std::vector<uint32_t>> fMore;
  size_t fUsed = 0;
};

// These types stay incomplete in this header, although VP and fWiths hold them. Code that creates
// or destroys such members needs the full definitions, which is one reason the constructor and
// destructor are only declared here.
struct TPSValue;
struct TPSOperand;
struct TPSLoopState;
struct TPSWithTarget;
class TPSTempScope;

class TPSPascalCompiler {
 public:
  using UsesHook = std::function<bool(TPSPascalCompiler&, const std::string& name)>;
  using ExternalProcHook =
      std::function<TPSRegProc*(TPSPascalCompiler&, const TPSParametersDecl&,
                                const std::string& name, const std::string& text)>;
  using VerifyProcHook =
      std::function<bool(TPSPascalCompiler&, TPSInternalProcedure&, const std::string& signature)>;
  using BeforeOutputHook = std::function<bool(TPSPascalCompiler&)>;
  using TranslatePositionHook = std::function<void(TPSPascalCompiler&, uint32_t& pos, uint32_t& row,
                                                   uint32_t& col, std::string& file)>;
  using StatementPositionHook =
      std::function<bool(TPSPascalCompiler&, uint32_t pos, uint32_t row, uint32_t col)>;
  using VariableHook = std::function<void(TPSPascalCompiler&, int kind, uint32_t varNo,
                                          int32_t procNo, uint32_t pos, const std::string& text)>;
  using CleanupHook = std::function<void(TPSPascalCompiler&)>;

  TPSPascalCompiler();
  ~TPSPascalCompiler();
  // Copying is ruled out because fP and fScript point at this object's own parsers and other
  // members point into its tables. A copy would go on referring to the source object.
  TPSPascalCompiler(const TPSPascalCompiler&) = delete;
  TPSPascalCompiler& operator=(const TPSPascalCompiler&) = delete;

  // Compiles [text]; true on success, when the output and debug information are available.
  bool Compile(std::string_view text);
  // False when there is no output.
  bool GetOutput(std::string& out) const;
  bool GetDebugOutput(std::string& out) const;

  size_t MsgCount() const { return fMessages.Count(); }
  TPSPascalCompilerMessage& Msg(size_t index) const { return fMessages.At(index); }
  TPSPascalCompilerMessages& Messages() { return fMessages; }
  // Records an error for the routine or member with [importDecl], which the loader could not
  // bind: at its declaration when the script declared it external, else at its first call.
  bool ReportUnboundImport(std::string_view importDecl, std::string text);
  TPSPascalCompilerMessage& MakeError(std::string_view module, TPSPascalCompilerErrorType kind,
                                      std::string param);
  TPSPascalCompilerMessage& MakeWarning(std::string_view module, TPSPascalCompilerWarningType kind,
                                        std::string param);
  TPSPascalCompilerMessage& MakeHint(std::string_view module, TPSPascalCompilerHintType kind,
                                     std::string param);

  uint8_t CompilerOptions = 0;
  UsesHook OnUses;
  ExternalProcHook OnExternalProc;
  VerifyProcHook OnVerifyProc;
  BeforeOutputHook OnBeforeOutput;
  TranslatePositionHook OnTranslateLineInfo;
  StatementPositionHook OnWriteLine;
  VariableHook OnUseVariable;
  CleanupHook OnBeforeCleanup;
  void* ID = nullptr;  // the host's own data
  // The reference page that the host declarations registered from now on belong to; every
  // compilation starts without one.
  std::string_view RegistrationGroup;

  // Host registration; valid only while Compile runs.
  TPSRegProc* DeclareFunction(std::string_view declaration);
  TPSRegProc* DeclareBasicFunction(std::string_view declaration);
  // As DeclareFunction and DeclareBasicFunction, for the declaration tables of the libraries:
  // only the words up to the name are read now, and whether the types it names are known (a
  // declaration that may fail on a type is read at once, raising as those do); the parameters
  // and result are read when a script first names the routine, or a reader asks for all of
  // them, with the types known now. A fault of grammar found then is a compiler error at the
  // name; every table the libraries register is tested to have none. [declaration] is kept,
  // not copied: it must outlive the compiler.
  TPSRegProc* DeclareFunctionLater(std::string_view declaration, bool fullGrammar = true);
  TPSType* DeclareType(std::string_view name, TPSBaseType baseType);
  TPSType* DeclareTypeText(std::string_view name, std::string_view typeText);
  TPSType* DeclareTypeAlias(std::string_view name, TPSType* type);
  TPSType* DeclareTypeAlias(std::string_view name, std::string_view typeName);
  TPSConstant* DeclareConstant(std::string_view name, TPSType* type);
  TPSConstant* DeclareConstant(std::string_view name, std::string_view typeName);
  TPSVar* DeclareVariable(std::string_view name, TPSType* type);
  TPSVar* DeclareUsedVariable(std::string_view name, std::string_view typeName);
  uint32_t DeclareProcedureSlot();
  // Adds a host procedure made by the caller (the external-declaration hook returns these).
  TPSRegProc* AddRegProc(std::unique_ptr<TPSRegProc> rp);
  TPSCompileTimeClass* DeclareClass(TPSCompileTimeClass* parent, std::string_view name);
  TPSCompileTimeClass* LookupClass(std::string_view name);
  // Reads every declaration kept for later, routines and class members, for readers that list
  // them all; false when one of them does not parse.
  bool ReadAllDeferred();
  TPSInterface* DeclareInterface(TPSInterface* parent, const std::array<uint8_t, 16>& guid,
                                 std::string_view name);
  TPSInterface* LookupInterface(std::string_view name);
  TPSType* LookupType(std::string_view name);

  // Tables of the current compilation, for hosts and tests.
  size_t TypeCount() const { return fTypes.size(); }
  TPSType* TypeAt(size_t i) const { return fTypes[i].get(); }
  uint32_t UsedTypeCount() const { return fUsedTypeCount; }
  size_t ProcCount() const { return fProcs.size(); }
  TPSProcedure* ProcAt(size_t i) const { return fProcs[i].get(); }
  size_t VarCount() const { return fVars.size(); }
  TPSVar* VarAt(size_t i) const { return fVars[i].get(); }
  TPSConstant* FindConstant(std::string_view name) const;
  size_t ConstCount() const { return fConsts.size(); }
  TPSConstant* ConstAt(size_t i) const { return &fConsts[i]; }
  // Host procedures in registration order, used or not.
  size_t RegProcCount() const { return fRegProcs.size(); }
  TPSRegProc* RegProcAt(size_t i) const { return fRegProcs[i].get(); }

  // The declaration-string readers shared with class and interface registration.
  bool ParseDeclaration(std::string_view text, bool fullGrammar, bool allowConstructor,
                        TPSName& name, TPSParametersDecl& decl, bool& isConstructor);
  // True when registration is allowed at this moment; raises otherwise.
  void CheckRegistrationAllowed() const;
  TPSType* OpenArrayOf(TPSType* element);
  // The parameter shape string of [decl]: a result byte, then one byte per parameter, 1 for
  // a var or out parameter.
  static std::string ImportDescriptor(const TPSParametersDecl& decl);
  TPSType* BooleanType() const { return fBooleanType; }
  // Supplies a type from its base code alone, which is how literals are typed: 5 gets S32 and 1.5
  // gets Extended.
  TPSType* AnonymousType(TPSBaseType bt);
  // Marks [t] used and gives it its final number.
  void UseType(TPSType* t);

 private:
  friend class TPSTempScope;
  friend class TPSCompileTimeClass;  // runs deferred member declarations as of their time

  // compiler.cpp: driver, messages, tables
  void ResetTables();
  bool RunCompile();
  bool CompileNested(std::string_view text);
  bool ProcessTopLevel();
  bool FinishCompile();
  void RecordUnusedGlobals();
  // Has to succeed before PatchGotos runs, as FinishProcedure does it, because gotos are patched
  // to label positions.
  bool CheckLabels(TPSInternalProcedure& proc);
  void PatchGotos(TPSInternalProcedure& proc);
  // Returns false so that a reader can record the error and leave in one statement, as in return
  // Fail(ecSyntaxError).
  bool Fail(TPSPascalCompilerErrorType kind, std::string param = {});
  bool FailAt(const TPSSourcePos& at, TPSPascalCompilerErrorType kind, std::string param = {});
  // Goes through fP and not fParser, so the same readers work on the script and on a host's
  // declaration string.
  TPSTokenKind Tok() const { return fP->TokenKind(); }
  void Next() { fP->NextToken(); }
  // On a match it also moves past the token, so callers must not call Next again. On a mismatch
  // the given error is reported and the caller just returns false.
  bool Expect(TPSTokenKind kind, TPSPascalCompilerErrorType error);
  TPSSourcePos CurrentPos() const;
  // A depth guard: false (after an error) when nesting goes past the limit.
  bool EnterNesting();
  // Call it once for each EnterNesting that returned true, also when the nested read fails.
  // ConstFactor keeps its result in a variable for this reason, so the depth is restored on both
  // outcomes.
  void LeaveNesting() { --fNestingDepth; }

  // types.cpp
  TPSType* AddType(std::unique_ptr<TPSType> t, std::string_view name);
  TPSType* FindTypeOldest(uint32_t hash, std::string_view upper) const;
  TPSType* FindTypeNewest(uint32_t hash, std::string_view upper) const;
  TPSType* ReadType(std::string_view name);
  TPSType* ReadTypeName(bool unknownIdentifier);
  TPSType* ReadProceduralType(std::string_view name);
  TPSType* ReadSetType(std::string_view name);
  TPSType* ReadEnumType(std::string_view name);
  // Declares the next value of [et] at [where]; false, declaring nothing, if a type has its name.
  bool AddEnumValue(TPSEnumType& et, std::string_view written, uint32_t value,
                    const TPSSourcePos& where);
  TPSType* DeclarePlainEnum(std::string_view name, std::string_view typeText);
  TPSType* ReadArrayType(std::string_view name);
  TPSType* ReadRecordType(std::string_view name);
  TPSType* ReadInterfaceType(std::string_view name);
  bool ReadArrayBound(int64_t& value);
  bool ParseGuid(std::string_view text, std::array<uint8_t, 16>& guid);
  TPSType* GetTypeForOp(int op, TPSType* left, TPSType* right);

  // declarations.cpp
  bool ReadUses();
  bool ReadConstSection();
  // With a null proc the variables become globals; otherwise they become locals of that procedure,
  // and fProcNo must already hold its number.
  bool ReadVarSection(TPSInternalProcedure* proc);
  bool ReadTypeSection();
  bool ReadLabelSection(TPSInternalProcedure& proc);
  // In an interface part a heading is complete by itself and counts as a forward declaration
  // without the word FORWARD.
  bool ReadProcedure(bool interfacePart);
  bool ReadAttributes(std::vector<TPSAttribute>& attrs);
  bool ReadParameterList(TPSParametersDecl& decl);
  bool ReadProcedureHeader(TPSName& name, TPSParametersDecl& decl, bool isFunction,
                           TPSSourcePos& where);
  bool IsGlobalNameTaken(uint32_t hash, std::string_view upper) const;
  bool FinishProcedure(TPSInternalProcedure& proc);
  std::string TypeSignature(const TPSParametersDecl& decl) const;

  // registration.cpp
  bool ParseDeclParams(bool fullGrammar, TPSParametersDecl& decl);
  std::string_view NameToReadLater(std::string_view declaration);

  // predefined.cpp
  void DeclarePredefined();
  void DeclarePredefinedTypes();
  void DeclarePredefinedProcs();
  void DeclareUntypedHelpers();
  void DeclareVarTypeConstants();

  // constfold.cpp
  bool ReadConstExpression(TPSConstValue& out);
  // The four readers call down by binding strength, loosest first, and fold as they go. They build
  // no tree: the running left operand stays in out.
  bool ConstRelational(TPSConstValue& out);
  bool ConstAdditive(TPSConstValue& out);
  bool ConstTerm(TPSConstValue& out);
  bool ConstFactor(TPSConstValue& out);
  bool ConstNegate(TPSConstValue& v, bool isNot);
  bool ReadStringLiteral(TPSConstValue& out);
  bool ReadNumberLiteral(TPSConstValue& out);

 public:
  // Folds [l] op [r] into [l]; records an error and returns false when it cannot.
  bool FoldConst(int op, TPSConstValue& l, const TPSConstValue& r);
  // Returns false without recording an error, so the caller decides whether a value that is not
  // ordinal matters.
  bool ConstToOrdinal(const TPSConstValue& v, int64_t& out) const;

 private:
  // expressions.cpp
  using VP = std::unique_ptr<TPSValue>;
  VP ReadExpression();
  VP ReadRelational();
  VP ReadAdditive();
  VP ReadTerm();
  VP ReadFactor();
  VP MakeBinary(int op, VP l, VP r, const TPSSourcePos& at);
  VP MakeNilComparison(int op, VP l, VP r, const TPSSourcePos& at);
  void WarnBooleanConstants(int op, const TPSValue& l, const TPSValue& r);
  VP ReadLiteralFactor();
  VP ReadParenFactor();
  VP ReadArrayConstructor();
  VP ReadUnaryFactor(bool isNot);
  VP ReadAddressOf();
  VP ReadChr();
  VP ReadOrd();
  VP ReadSuccPred(bool succ);
  VP ReadAssigned();
  VP ReadDesignator(bool forAssignment);
  VP ResolveIdentifier(bool forAssignment);
  VP ReadTypeUse(TPSType* t);
  VP MakeClassCast(VP obj, TPSType* target);
  VP ReadCallArgs(VP call);
  VP ReadBoundsCall(TPSRegProc* rp, bool high);
  VP ReadDesignatorTail(VP v, bool forAssignment);
  VP ReadFieldAccess(VP v);
  VP WrapInTemp(VP v);
  VP ReadIndexAccess(VP v, bool forAssignment);
  VP MethodCall(VP obj, TPSDelphiClassItem* item);
  VP ClassMember(VP obj, bool forAssignment);
  VP InterfaceMember(VP obj);
  VP PropertyAccess(VP obj, TPSDelphiClassItem* item, bool forAssignment, bool defaultIndex);
  VP ReadLateBound(VP v, bool forAssignment);
  bool MaterializeRead(VP& v);
  bool MaterializeAccess(VP& v, VP* value);
  bool PropertyCall(VP& v, VP* value);
  VP MakeProcCall(uint32_t procNo, const TPSParametersDecl& decl);
  VP MakeVarRef(uint32_t operand, TPSType* type, int varKind, uint32_t varNo);
  VP MakeConstValue(const TPSConstValue& c);
  VP MakeHelperCall(const char* helperName, std::vector<VP> args);
  bool CheckCallArgs(TPSValue& call);
  bool ConvertArgument(TPSValue& call, size_t index);
  bool ArrayConstructorTo(VP& v, TPSType* target);
  bool IsVariable(const TPSValue& v) const;
  TPSType* ValueType(const TPSValue& v) const;
  uint32_t UseProc(TPSRegProc* rp);
  // The newest host procedure of the name, its declaration read; null when there is none or
  // its pending declaration does not parse (an error then).
  TPSRegProc* FindRegProc(uint32_t hash, std::string_view upper);
  // The same, its declaration left as it is.
  TPSRegProc* FindRegProcName(uint32_t hash, std::string_view upper) const;
  // Reads the pending declaration of [rp]; false when it does not parse.
  bool ReadPending(TPSRegProc& rp);
  int32_t FindInternalProc(uint32_t hash, std::string_view upper) const;
  uint32_t HelperProc(int32_t& slot, std::string importDecl, TPSParametersDecl decl);

  // codegen.cpp
  void EmitByte(uint8_t b);
  void EmitU32(uint32_t v);
  void EmitOp(executor::Opcode op);
  uint32_t EmitJump(executor::Opcode op);
  void PatchJump(uint32_t operandPos);
  void PatchJumpTo(uint32_t operandPos, uint32_t target);
  uint32_t CodePos() const;
  void EmitOperand(const TPSOperand& o);
  void WriteConstant(std::string& out, const TPSConstValue& c);
  uint32_t PushTemp(TPSType* t);
  void PopTemp();
  bool ToOperand(TPSValue& v, TPSOperand& out, TPSTempScope& scope);
  bool EmitInto(const TPSOperand& dest, TPSType* destType, TPSValue& v, const TPSValue* destValue);
  bool EmitBinaryInto(const TPSOperand& dest, TPSType* destType, TPSValue& v,
                      const TPSValue* destValue);
  bool EmitUnaryInto(const TPSOperand& dest, TPSType* destType, TPSValue& v,
                     const TPSValue* destValue);
  bool EmitCall(TPSValue& call, const TPSOperand* dest, TPSType* destType);
  bool BuildConstSet(TPSValue& v, TPSConstValue& set);
  bool IsConstSet(const TPSValue& v) const;
  bool IncludeElements(const TPSOperand& dest, TPSType* setType, TPSValue& v);
  bool EmitArrayInto(const TPSOperand& dest, TPSType* destType, TPSValue& v);
  bool EmitViaTemp(const TPSOperand& dest, TPSValue& v);
  bool EmitAssignment(VP& dest, VP& src, const TPSSourcePos& at);
  bool EmitNilAssignment(VP& dest);
  bool EmitStatementCall(TPSValue& v);
  bool ReducePath(TPSValue& v, TPSOperand& out, TPSTempScope& scope);
  bool CounterMayReachLimit(TPSBaseType bt, bool down, const TPSValue& last, int64_t& limit) const;
  bool ReadsStorageOf(const TPSValue& v, uint32_t root) const;
  bool MayShareStorage(uint32_t a, uint32_t b) const;
  uint32_t StorageRoot(uint32_t var) const;
  TPSType* ByReferenceType(uint32_t var) const;
  TPSType* GlobalType(uint32_t var) const;
  void WriteDebugRecord(const TPSSourcePos& at);
  void WriteProcDebugHeader(TPSInternalProcedure& proc, uint32_t procNo);

  // statements.cpp
  void PatchCondJump(const TPSCondJump& j, uint32_t target);
  TPSCondJump EmitCondJump(executor::Opcode op, uint32_t cond);
  bool CompileMainBlock();
  bool ReadProcedureBody(TPSInternalProcedure& proc);
  bool CompileStatementList(std::initializer_list<TPSTokenKind> ends);
  bool CompileSingleStatement();
  bool CompileStatement();
  bool DispatchStatement();
  bool DefineLabel(TPSLabel& label);
  bool CompileAssignOrCall();
  bool EmitCondition(TPSValue& cond, uint32_t temp);
  bool CompileIf();
  bool CompileLoopBody(TPSLoopState& state, bool repeatBody);
  void FinishLoop(TPSLoopState& state, uint32_t breakTarget, uint32_t continueTarget);
  bool CompileWhile();
  bool CompileRepeat();
  bool CompileFor();
  bool CompileCase();
  bool CompileWith();
  bool CompileTry();
  void EmitLoopExit(bool isBreak);
  bool CompileBreakContinue(bool isBreak);
  bool CompileGoto();
  bool CheckJumps(uint32_t from, uint32_t to);
  bool CheckRange(uint32_t from, uint32_t to);
  bool CheckAllJumps(TPSInternalProcedure& proc);

  // writer.cpp
  bool WriteOutput();
  void WriteTypeRecord(std::string& out, TPSType* t);
  void WriteAttributes(std::string& out, const std::vector<TPSAttribute>& attrs);
  std::string PublicDecl(const TPSInternalProcedure& proc) const;
  void AppendDebugNameTable();

  // There are two parsers because a hook can register declarations while the script is being read.
  // The declaration string gets its own parser, and the script keeps its place.
  TPSPascalParser fParser;
  TPSPascalParser fDeclParser;
  TPSPascalParser* fScript =
      &fParser;                    // the script text being compiled; messages take its position
  TPSPascalParser* fP = &fParser;  // the parser being read: the script or a declaration string
  bool fSilent = false;            // reading a host text: failures record no message
  TPSPascalCompilerMessages fMessages;
  bool fCompiling = false;
  bool fHasError = false;
  bool fLexError = false;
  bool fIsUnit = false;
  std::string fOutput;
  std::string fDebugOutput;
  bool fHasOutput = false;
  int fNestingDepth = 0;

  std::vector<std::unique_ptr<TPSType>> fTypes;
  TPSNameIndex fTypeIndex;
  // Type lookups see the types below this index: all of them, except while deferred member
  // declarations run, which see what was declared before them.
  size_t fVisibleTypes = SIZE_MAX;
  std::vector<TPSType*> fUsedTypes;  // by final type number
  uint32_t fUsedTypeCount = 0;
  std::vector<std::unique_ptr<TPSProcedure>> fProcs;
  TPSNameIndex fInternalProcIndex;  // indices into fProcs
  std::vector<std::unique_ptr<TPSRegProc>> fRegProcs;
  TPSNameIndex fRegProcIndex;
  std::vector<std::unique_ptr<TPSVar>> fVars;
  TPSNameIndex fVarIndex;
  TPSStableList<TPSConstant> fConsts;
  TPSNameIndex fConstIndex;
  TPSStableList<TPSCompileTimeClass> fClasses;
  TPSNameIndex fClassIndex;
  std::vector<std::unique_ptr<TPSInterface>> fInterfaces;
  std::unordered_map<std::string, TPSType*> fOpenArrayTypes;
  std::vector<TPSType*> fAnonymous;  // first plain type per base code, by code

  // The type given to folded comparisons; ConstNegate also uses it to tell a logical NOT from a
  // bitwise one.
  TPSType* fBooleanType = nullptr;
  TPSType* fPointerType = nullptr;
  TPSType* fStringType = nullptr;
  TPSType* fVariantType = nullptr;
  TPSType* fNotificationType = nullptr;
  TPSType* fS32Type = nullptr;
  TPSType* fU32Type = nullptr;
  TPSType* fIDispatchType = nullptr;

  // State of the procedure being compiled.
  TPSInternalProcedure* fProc = nullptr;
  // Position of fProc in fProcs. It has meaning just while fProc is set, since FinishProcedure
  // clears the pointer and leaves the number.
  uint32_t fProcNo = 0;
  uint32_t fStackDepth = 0;  // slots above the frame base: locals, then temporaries
  TPSLoopState* fLoop = nullptr;
  std::vector<TPSWithTarget> fWiths;
  std::vector<std::pair<uint32_t, uint32_t>> fJumpRanges;  // loop bodies and try parts
};

}  // namespace tarvo::compiler
