// The register form of a procedure: its bytecode translated, by one abstract interpretation of
// the value stack, into three-address instructions on frame offsets, globals and constants,
// each with the value kind it works in.
//
// The compiler's discipline fixes the depth of the value stack and the type of every slot at
// every position: a local or temporary has the type of its PUSHTYPE (or of what PUSH copied), a
// parameter the type its procedure's declaration gives, a global its variable record. The
// translator follows every path through the code, records the frame at each instruction (the
// frame map) and refuses a procedure whose depths or slot types disagree where paths join, or
// which it cannot follow (try blocks, a Pointer slot of unknown target followed, a malformed
// operand). A refused procedure runs on the byte decoder as before.
//
// Each bytecode instruction becomes at most one register instruction by a rule per opcode and
// value kind; then general rewrites join neighbours, never across a jump target or a source
// line start after the first:
// - a temporary copied from an operand and then worked on takes both operands at once
//   (`t := a; t := t op b` becomes `t := a op b`);
// - a value computed into a temporary that is stored and popped at once is computed into the
//   store's destination (`t := a op b; x := t; pop t` becomes `x := a op b`);
// - a Boolean that only a jump reads becomes a compare-and-branch, also through `and`, `or` and
//   `not` of such Booleans when every comparison reads plain places (nothing to fault on, so
//   skipping one is unobservable);
// - a temporary's initial value is not set where its first use overwrites it whole.
// Each register instruction names the bytecode position of the first instruction it stands for:
// where anything is unusual at run time, the byte decoder runs on from there with the frame as
// the map says it is at that position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/executor/basetypes.h"

namespace tarvo::executor {

class TPSExec;
class TPSInternalProcRec;
class TPSTypeRec;

// Where an operand lives.
struct RegPlace {
  enum class Base : uint8_t { None, Frame, Global, Const };
  enum class Select : uint8_t { Whole, Fixed, Indexed };
  Base From = Base::None;
  Select Sel = Select::Whole;
  // The base slot holds a Pointer; the operand is what it refers to.
  bool Through = false;
  // Frame: offset from the frame base (parameters are negative); Global: variable number;
  // Const: index into RegisterForm::Constants.
  int32_t Number = 0;
  // Fixed: the field or element number.
  uint32_t Key = 0;
  // Indexed: the variable holding the element number (a frame slot or a global).
  Base IndexFrom = Base::None;
  int32_t IndexNumber = 0;
  bool IndexThrough = false;
  // The operand's own value type (past the Pointer and the selection).
  const TPSTypeRec* Type = nullptr;

  bool IsFrameSlot(int32_t offset) const {
    return From == Base::Frame && Sel == Select::Whole && !Through && Number == offset;
  }
  // Whether reading this operand names the frame slot [offset] anywhere.
  bool Uses(int32_t offset) const;
  // Reading it cannot fault: a whole frame slot, global or constant, no Pointer followed.
  bool Plain() const { return Sel == Select::Whole && !Through && From != Base::None; }
  bool operator==(const RegPlace&) const = default;
};

enum class RegOp : uint8_t {
  Init,     // Dst (a frame slot coming into being) := its type's initial value
  Drop,     // pops frame slot Dst, releasing what it holds
  Move,     // Dst := A, converted to Dst's type
  Arith,    // Dst := A op B (Operator: CalcOp), converted to Dst's type
  Compare,  // Dst := (A op B) as 0 or 1 (Operator: CompareOp)
  Branch,   // goes to Target when (A op B) differs from Negate; with Keep also Dst := the result
  Test,     // goes to Target when the Boolean A differs from Negate
  Jump,     // goes to Target
  Ref,      // Dst (a Pointer slot) := the address of A
  Negate,   // Dst := -Dst
  BoolNot,  // Dst := not Dst (a Boolean)
  BitNot,   // Dst := not Dst (bitwise)
  Inc,      // Dst := Dst + 1
  Dec,      // Dst := Dst - 1
  Call,     // calls procedure Proc with the ArgCount top slots of the frame
  Ret,      // returns
  Generic   // runs the bytecode instruction at Pos with today's bodies
};

struct RegInsn {
  RegOp Op = RegOp::Generic;
  // The value kind the handler works in: the destination's for Move, Arith, Init and the
  // unary operations, the operands' common kind for comparisons (Variant where they differ).
  TPSBaseType Kind = TPSBaseType::ReturnAddress;
  uint8_t Operator = 0;
  bool Negate = false;
  bool Keep = false;
  // The bytecode position of the first instruction this one stands for, and of the end of
  // the last.
  uint32_t Pos = 0;
  uint32_t End = 0;
  RegPlace Dst, A, B;
  // Branch, Test, Jump: the index of the instruction to go to.
  uint32_t Target = 0;
  // The frame's depth where the span starts and where it ends (the pushes before and the pops
  // after the instruction's work); whether its first bytecode instruction starts a line.
  uint32_t DepthIn = 0;
  uint32_t DepthOut = 0;
  bool LineStart = false;
  // Call: the procedure and how many of the frame's top slots are its arguments (result
  // reference included).
  // A call of a host routine takes what its declaration says; ArgCount is 0 then.
  uint32_t Proc = 0;
  uint32_t ArgCount = 0;
  bool Host = false;
};

// A constant operand: its type and its bytes as the bytecode encodes them.
struct RegConstant {
  const TPSTypeRec* Type = nullptr;
  std::string Bytes;
};

// A parameter slot as the declaration gives it (the result reference first, at offset -1).
struct RegParam {
  int32_t Offset = 0;
  const TPSTypeRec* Type = nullptr;
  // Passed as a Pointer to a value of Type (var parameters and the result).
  bool ByRef = false;
};

// The frame at a bytecode instruction: the types of slots 1..depth above the frame base.
struct RegFrame {
  uint32_t Pos = 0;
  std::vector<const TPSTypeRec*> Slots;
};

// Rewrites the translator may use; tests switch them off one at a time.
struct RegRewrites {
  bool FoldOperands = true;
  bool ForwardStores = true;
  bool BranchOnCompare = true;
  bool ShortCircuit = true;
  bool SkipDeadInits = true;
};

struct RegisterForm {
  bool Accepted = false;
  // Why and where the translator refused the procedure.
  std::string Refusal;
  uint32_t RefusalPos = 0;
  uint32_t ProcNo = 0;
  std::vector<RegParam> Params;
  std::vector<RegInsn> Insns;
  std::vector<RegConstant> Constants;
  // One entry per bytecode instruction, in position order.
  std::vector<RegFrame> Frames;
  // The deepest frame anywhere in the procedure.
  uint32_t MaxDepth = 0;

  // The frame at bytecode position [pos], or nullptr when no instruction starts there.
  const RegFrame* FrameAt(uint32_t pos) const;
};

// Translates procedure [procNo] of [exec]'s loaded program; no rewrite joins an instruction that
// starts a source line (as the executor's line information marks them) to the one before it.
RegisterForm TranslateToRegisters(const TPSExec& exec, uint32_t procNo,
                                  const RegRewrites& rewrites = {});

// Checks an accepted form against its own frame map: every frame operand within the frame at
// its position and of the type recorded there, every target inside the form, every kind that of
// its operands. Returns an empty text, or what is wrong.
std::string VerifyRegisterForm(const RegisterForm& form);

// One line per instruction: index, bytecode position, operation and kind, operands, target.
// A refused form prints the refusal.
std::string DumpRegisterForm(const RegisterForm& form);
// The text of one instruction of [form], as the dump prints it.
std::string DumpRegisterInsn(const RegisterForm& form, const RegInsn& insn);

}  // namespace tarvo::executor
