// The value tree of expressions and designators, the operands it is emitted through, and the
// block and loop state of statement compilation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/compiler/compiler.h"
#include "engine/executor/bytecode.h"

namespace tarvo::compiler {

// Appends [v] as four little-endian bytes, the layout of every integer in the container and
// the debug information; one append instead of four keeps code emission cheap.
inline void PutU32(std::string& s, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                         static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  s.append(bytes, sizeof bytes);
}

// The operator code (shared with CALC and COMPARE) of a binary operator token, or -1.
int BinaryOperatorOf(TPSTokenKind k);

enum class TPSValueKind : uint8_t {
  GlobalVar,  // TPSValueGlobalVar
  LocalVar,   // TPSValueLocalVar
  ParamVar,   // TPSValueParamVar
  StackVar,   // TPSValueAllocatedStackVar
  Data,       // TPSValueData
  Nil,        // TPSValueNil
  ProcPtr,    // TPSValueProcPtr
  Array,      // TPSValueArray
  UnOp,       // TPSUnValueOp
  BinOp,      // TPSBinValueOp
  ProcNo,     // TPSValueProcNo
  ProcVal,    // TPSValueProcVal
  TypeRef,    // a type name used as the operand of is and as
  Accessor    // an element reached through helper calls (properties, string and variant elements)
};

enum class TPSUnOp : uint8_t { Not, Neg, Cast };

// How an accessor is read and written.
enum class TPSAccessorKind : uint8_t { Property, StrElement, VarElement, LateBound, Notification };

struct TPSValue;

// One step of a designator: a constant field or index (TPSSubNumber) or an index held in a value
// (TPSSubValue).
struct TPSSubItem {
  bool IsValue = false;
  uint32_t Index = 0;
  std::unique_ptr<TPSValue> IndexValue;
  int64_t LowBound = 0;     // subtracted from a value index of a static array
  TPSType* Type = nullptr;  // the type reached by this step
};

struct TPSParameter {
  std::unique_ptr<TPSValue> Value;
  TPSType* ExpectedType = nullptr;
  TPSParameterMode Mode = TPSParameterMode::pmIn;
  TPSSourcePos Where;
};

struct TPSValue {
  TPSValueKind Kind;
  TPSType* Type = nullptr;
  TPSSourcePos Where;

  // Variables: the operand number of the root variable and the designator's steps.
  uint32_t VarNo = 0;
  std::vector<TPSSubItem> Subs;

  TPSConstValue Data;  // Data; ProcPtr keeps the procedure number in Data.I; TypeRef in Data.Ref

  int Op = 0;                       // BinOp operator code, or TPSUnOp
  std::unique_ptr<TPSValue> Left;   // BinOp left, UnOp operand, ProcVal procedure value
  std::unique_ptr<TPSValue> Right;  // BinOp right

  uint32_t ProcNo = 0;
  TPSParametersDecl Decl;  // ProcNo, ProcVal: the parameters of this call (untyped ones filled)
  std::vector<TPSParameter> Params;
  std::vector<std::unique_ptr<TPSValue>> Items;  // Array, and an Accessor's object and indexes

  TPSAccessorKind Accessor = TPSAccessorKind::Property;
  TPSDelphiClassItem* Item = nullptr;
  std::string Name;  // late-bound member or notification variable

  explicit TPSValue(TPSValueKind kind) : Kind(kind) {}
  bool IsVar() const { return Kind <= TPSValueKind::StackVar; }
};

// A variable operand ready to be written.
struct TPSOperand {
  executor::OperandKind Kind = executor::OperandKind::Var;
  uint32_t N = 0;
  uint32_t K = 0;
  TPSConstValue Const;
};

// Temporaries allocated for one instruction or statement; released last-first.
class TPSTempScope {
 public:
  explicit TPSTempScope(TPSPascalCompiler& c) : fCompiler(c) {}
  ~TPSTempScope() { Release(); }
  TPSTempScope(const TPSTempScope&) = delete;
  TPSTempScope& operator=(const TPSTempScope&) = delete;
  uint32_t Push(TPSType* t) {
    ++fCount;
    return fCompiler.PushTemp(t);
  }
  void Release() {
    for (; fCount > 0; --fCount)
      fCompiler.PopTemp();
  }

 private:
  TPSPascalCompiler& fCompiler;
  uint32_t fCount = 0;
};

// A construct inside a loop that break and continue must leave on their way out.
enum class TPSConstructKind : uint8_t { With, Case, Try };

struct TPSConstruct {
  TPSConstructKind Kind;
  uint32_t Pops = 0;                       // temporaries the construct holds on the value stack
  std::vector<uint32_t> BreakLandings;     // jumps that leave this try block for a break
  std::vector<uint32_t> ContinueLandings;  // the same for a continue
};

struct TPSLoopState {
  std::vector<uint32_t> Breaks;
  std::vector<uint32_t> Continues;
  std::vector<TPSConstruct> Constructs;
};

struct TPSWithTarget {
  uint32_t PointerVar;  // the Pointer temporary that refers to the record or object
  TPSType* Type;
  uint32_t Root;  // the variable whose storage it refers to; PointerVar itself for a fresh value
};

// Operand number of a declared local (0-based) or of a parameter slot.
constexpr uint32_t LocalOperand(uint32_t i) {
  return executor::kFrameSlotBias + 1 + i;
}
constexpr uint32_t ParamOperand(uint32_t j) {
  return executor::kFrameSlotBias - 1 - j;
}

}  // namespace tarvo::compiler
