// The one definition of the compiled-script container and its instruction set, shared by the
// compiler's output writer, the loader, the executor and the listing.
//
// Container: a 28-byte header (magic "KVBX", format build 23; builds 12..23 are read), then the
// type records, the procedure records and the global variable records, in that order. Each
// internal procedure's code is a block elsewhere in the container, found by an absolute offset.
// All integers are little-endian.
//
// Limits each encoding imposes:
// - an external procedure name has a uint8 length: at most 255 characters;
// - class names and procedure-type declarations are capped at 255 characters;
// - export names and export declarations are capped at kMaxPublicNameLength;
// - a variable operand carries a uint32 number: 0..kMaxGlobalVarNumber are globals, larger
//   numbers are stack slots relative to the frame base (kFrameSlotBias + d names slot d);
// - jump offsets are int32, relative to the end of the jump instruction;
// - try-block positions are uint32 offsets from the end of PUSHEXCEPTION, kAbsentOffset = none;
// - a static array has at most kMaxStaticArrayCount elements, a set at most kMaxSetBits
//   (basetypes.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/executor/basetypes.h"

namespace tarvo::executor {

inline constexpr uint32_t kContainerMagic = 0x5842564B;  // "KVBX" read as a little-endian uint32
inline constexpr uint32_t kFormatBuild = 23;             // what the compiler writes
inline constexpr uint32_t kOldestFormatBuild = 12;       // the oldest build the loader reads
inline constexpr uint32_t kFirstBuildWithTypeAttributes = 21;
inline constexpr uint32_t kHeaderSize = 28;
inline constexpr uint32_t kNoMainProc = 0xFFFFFFFF;

inline constexpr uint32_t kMaxShortTextLength = 255;
inline constexpr uint32_t kMaxPublicNameLength = 0x40000000;
// Keeps element count × element size inside 32 bits for the largest element the compiler sizes.
inline constexpr uint32_t kMaxStaticArrayCount = 0x1FFFFFFF;
inline constexpr uint32_t kInterfaceGuidSize = 16;

inline constexpr uint32_t kMaxGlobalVarNumber = 0x3FFFFFFF;
inline constexpr uint32_t kFrameSlotBias = 0x60000000;
inline constexpr uint32_t kAbsentOffset = 0xFFFFFFFF;

// Container header, in file order.
struct ContainerHeader {
  uint32_t Magic;
  uint32_t FormatVersion;
  uint32_t NumTypes;
  uint32_t NumProcs;
  uint32_t NumVars;
  uint32_t MainProc;
  uint32_t Reserved;
};

// First byte of a type record: the base type code below the export flag.
inline constexpr uint8_t kTypeExported = 0x80;
inline constexpr uint8_t kBaseTypeMask = 0x7F;

// First byte of a procedure record.
inline constexpr uint8_t kProcExternal = 0x01;
// External: a declaration string follows the name. Internal: the procedure is exported.
inline constexpr uint8_t kProcDeclOrExport = 0x02;
inline constexpr uint8_t kProcHasAttributes = 0x04;

// Flags byte of a variable record.
inline constexpr uint8_t kVarExported = 0x01;

// The kind byte that starts every variable operand.
enum class OperandKind : uint8_t {
  Var = 0,            // uint32 n: variable n
  Const = 1,          // uint32 type number, then a constant of that type
  Element = 2,        // uint32 n, uint32 k: field or element k of variable n
  IndexedElement = 3  // uint32 n, uint32 m: element of n indexed by the value of variable m
};

// What follows the opcode byte. "Var" is one variable operand; "Op" a uint8 operator code.
enum class OperandLayout : uint8_t {
  None,
  Var,           // v
  VarVar,        // v, v
  OpVarVar,      // uint8 op, v, v
  OpVarVarVar,   // uint8 op, v, v, v
  ProcNumber,    // uint32 procedure number
  Jump,          // int32 offset
  JumpVar,       // int32 offset, v
  TwoWords,      // uint32, uint32
  TypeNumber,    // uint32 type number
  VarFlag,       // v, uint8
  TryPositions,  // 4 × uint32
  Byte           // uint8
};

// The instruction set: OP(name, mnemonic, operand layout, effect on the value stack's depth).
// A CALL's own effect is 0: the caller pushes the arguments before it and pops them after it.
#define TARVO_OPCODES(OP)                                                               \
  /* dest := src with conversion. Operands: dest, src. */                               \
  OP(ASSIGN, "ASSIGN", VarVar, 0)                                                       \
  /* dest := dest op src. Operands: operator (CalcOp), dest, src. */                    \
  OP(CALC, "CALC", OpVarVar, 0)                                                         \
  /* Pushes a new slot of src's type holding a copy of src. Operand: src. */            \
  OP(PUSH, "PUSH", Var, 1)                                                              \
  /* Pushes a Pointer slot referring to var (by-reference argument). Operand: var. */   \
  OP(PUSHVAR, "PUSHVAR", Var, 1)                                                        \
  /* Removes the top slot. */                                                           \
  OP(POP, "POP", None, -1)                                                              \
  /* Calls a procedure. Operand: procedure number. */                                   \
  OP(CALL, "CALL", ProcNumber, 0)                                                       \
  /* Jumps. Operand: offset from the end of the instruction. */                         \
  OP(GOTO, "GOTO", Jump, 0)                                                             \
  /* Jumps when cond is non-zero. Operands: offset, cond. */                            \
  OP(COND_GOTO, "COND_GOTO", JumpVar, 0)                                                \
  /* Jumps when cond is zero. Operands: offset, cond. */                                \
  OP(COND_NOT_GOTO, "COND_NOT_GOTO", JumpVar, 0)                                        \
  /* Returns from the current procedure. */                                             \
  OP(RET, "RET", None, 0)                                                               \
  /* Obsolete; only listed, never executed. Operands: two uint32 values. */             \
  OP(SETSTACKTYPE, "SETSTACKTYPE", TwoWords, 0)                                         \
  /* Pushes a new initialised slot (a local or a result). Operand: type number. */      \
  OP(PUSHTYPE, "PUSHTYPE", TypeNumber, 1)                                               \
  /* dest := (a op b) as 0 or 1. Operands: operator (CompareOp), dest, a, b. */         \
  OP(COMPARE, "COMPARE", OpVarVarVar, 0)                                                \
  /* Calls through a ProcPtr value. Operand: var. */                                    \
  OP(CALLVAR, "CALLVAR", Var, 0)                                                        \
  /* Makes Pointer variable ptr refer to target. Operands: ptr, target. */              \
  OP(SETPOINTER, "SETPOINTER", VarVar, 0)                                               \
  /* Boolean not in place. Operand: var. */                                             \
  OP(BNOT, "BNOT", Var, 0)                                                              \
  /* Arithmetic negation in place. Operand: var. */                                     \
  OP(MINUS, "MINUS", Var, 0)                                                            \
  /* Sets the condition flag from cond. Operands: cond, negate (non-zero inverts). */   \
  OP(SETFLAG, "SETFLAG", VarFlag, 0)                                                    \
  /* Jumps when the condition flag is set. Operand: offset. */                          \
  OP(FLAGGOTO, "FLAGGOTO", Jump, 0)                                                     \
  /* Opens a try block. Operands: finally, except, second finally and end positions. */ \
  OP(PUSHEXCEPTION, "PUSHEXCEPTION", TryPositions, 0)                                   \
  /* Ends a section of the innermost try block. Operand: section (TrySection). */       \
  OP(POPEXCEPTION, "POPEXCEPTION", Byte, 0)                                             \
  /* Bitwise not in place. Operand: var. */                                             \
  OP(INOT, "INOT", Var, 0)                                                              \
  /* Makes Pointer variable ptr refer to a private copy of src. Operands: ptr, src. */  \
  OP(SETCOPYPOINTER, "SETCOPYPOINTER", VarVar, 0)                                       \
  /* Adds one in place. Operand: var. */                                                \
  OP(INC, "INC", Var, 0)                                                                \
  /* Subtracts one in place. Operand: var. */                                           \
  OP(DEC, "DEC", Var, 0)                                                                \
  /* Removes the top slot, then jumps. Operand: offset. */                              \
  OP(POP_GOTO, "POP/GOTO", Jump, -1)                                                    \
  /* Removes the two top slots, then jumps. Operand: offset. */                         \
  OP(POP2_GOTO, "POP2/GOTO", Jump, -2)

enum class Opcode : uint8_t {
#define TARVO_OPCODE_ENUM(name, mnemonic, layout, effect) name,
  TARVO_OPCODES(TARVO_OPCODE_ENUM)
#undef TARVO_OPCODE_ENUM
};

#define TARVO_OPCODE_COUNT(name, mnemonic, layout, effect) +1
inline constexpr int kOpcodeCount = 0 TARVO_OPCODES(TARVO_OPCODE_COUNT);
#undef TARVO_OPCODE_COUNT

// Skipped by the executor; the listing stops at it. It is outside the opcode list on purpose:
// it has no mnemonic and is not part of the numbered sequence.
inline constexpr uint8_t kNoOperation = 255;

struct OpcodeInfo {
  std::string_view Mnemonic;
  OperandLayout Layout;
  int StackEffect;
};

inline constexpr std::array<OpcodeInfo, kOpcodeCount> kOpcodeInfo = {{
#define TARVO_OPCODE_INFO(name, mnemonic, layout, effect) {mnemonic, OperandLayout::layout, effect},
    TARVO_OPCODES(TARVO_OPCODE_INFO)
#undef TARVO_OPCODE_INFO
}};

// Null when [op] is no instruction of the set (255 included).
constexpr const OpcodeInfo* FindOpcode(uint8_t op) {
  return op < kOpcodeCount ? &kOpcodeInfo[op] : nullptr;
}

// Operator byte of CALC. ORDER CALC-OP: the codes are shared with the compiler's operators.
enum class CalcOp : uint8_t { Add, Sub, Mul, Div, Mod, Shl, Shr, And, Or, Xor, ClassCheck };
// Listing words of CalcOp, in CalcOp order; ClassCheck has none.
inline constexpr std::array<std::string_view, 10> kCalcOpWords = {"+",   "-",   "*",   "/",  "MOD",
                                                                  "SHL", "SHR", "AND", "OR", "XOR"};

// Operator byte of COMPARE. ORDER COMPARE-OP: the codes are shared with the compiler's operators.
enum class CompareOp : uint8_t {
  GreaterEqual,
  LessEqual,
  Greater,
  Less,
  NotEqual,
  Equal,
  In,  // set or array membership
  Is   // class type test
};
// Listing words of CompareOp, in CompareOp order; In and Is have none.
inline constexpr std::array<std::string_view, 6> kCompareOpWords = {">=", "<=", ">",
                                                                    "<",  "<>", "="};

// Operand of POPEXCEPTION: the section of the innermost try block that just ended.
enum class TrySection : uint8_t { Protected = 0, Finally = 1, Except = 2, SecondFinally = 3 };

// How an inline constant (operand kind 1) or an attribute value is written, by base type.
enum class ValueEncoding : uint8_t {
  None,        // this base type has no encoding
  Fixed,       // FixedWidth bytes, little-endian (Extended: the 80-bit format)
  Text,        // uint32 length, then that many 8-bit characters
  WideText,    // uint32 count of 16-bit code units, then 2 x count bytes
  ProcNumber,  // uint32 procedure number
  SetBits      // the set's byte size of bit bytes
};

struct ValueEncodingInfo {
  ValueEncoding Kind;
  uint32_t FixedWidth;
};

// Encoding of attribute values. Currency is the one type attributes have and constants lack.
constexpr ValueEncodingInfo AttributeValueEncoding(TPSBaseType bt) {
  switch (bt) {
    case TPSBaseType::U8:
    case TPSBaseType::S8:
    case TPSBaseType::Char:
      return {ValueEncoding::Fixed, 1};
    case TPSBaseType::U16:
    case TPSBaseType::S16:
    case TPSBaseType::WideChar:
      return {ValueEncoding::Fixed, 2};
    case TPSBaseType::U32:
    case TPSBaseType::S32:
    case TPSBaseType::Single:
      return {ValueEncoding::Fixed, 4};
    case TPSBaseType::Double:
    case TPSBaseType::S64:
    case TPSBaseType::Currency:
      return {ValueEncoding::Fixed, 8};
    case TPSBaseType::Extended:
      return {ValueEncoding::Fixed, 10};
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      return {ValueEncoding::Text, 0};
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      return {ValueEncoding::WideText, 0};
    case TPSBaseType::ProcPtr:
      return {ValueEncoding::ProcNumber, 4};
    case TPSBaseType::Set:
      return {ValueEncoding::SetBits, 0};
    default:
      return {ValueEncoding::None, 0};
  }
}

// Encoding of inline constants (operand kind 1).
constexpr ValueEncodingInfo ConstantEncoding(TPSBaseType bt) {
  return bt == TPSBaseType::Currency ? ValueEncodingInfo{ValueEncoding::None, 0}
                                     : AttributeValueEncoding(bt);
}

}  // namespace tarvo::executor
