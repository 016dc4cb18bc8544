// The decoded form of a procedure: every instruction decoded once, when a run first enters
// the procedure, with its operands resolved and a handler picked for it. The run loop finds
// the instruction at the current position in it instead of decoding the bytes again each
// time round a loop.
//
// The bytes stay the program: positions, jumps, errors and the listing all refer to them.
// A handler works only on the cases it was made for (plain variables and number constants,
// values present and of the expected kinds); anything else it hands to the byte decoder,
// which then runs the instruction from its first byte, reporting what is wrong exactly as
// it always does.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/executor/exec.h"
#include "engine/executor/typerec.h"

namespace tarvo::executor {

class TPSExec;
struct QuickInsn;
struct QuickProc;
// Runs [insn] and returns the instruction to run next when it knows it (the one after it,
// or its jump's target, in the same procedure), or nullptr to have the run loop find the
// instruction at the current position. A handler that leaves the run stopped (an error no
// try block takes, a stop) returns nullptr: the loop looks at the run's status only then.
using QuickHandler = const QuickInsn* (*)(TPSExec& exec, const QuickInsn& insn);

// A variable operand in decoded form.
struct QuickOperand {
  enum class Kind : uint8_t {
    Constant,        // a number or character decoded into Value
    Literal,         // a constant of any other kind (a text): its value, decoded, at Data
    Global,          // global variable Var
    Frame,           // slot Var (already less the frame bias) of the current frame
    Element,         // field or element Sub of variable Var (an undecoded variable number)
    IndexedElement,  // element of variable Var indexed by the value of variable Sub
    // An IndexedElement whose Var is a global dynamic array of plain elements, indexed by
    // a global Integer or by a frame slot (which must hold an Integer, or the general
    // rules apply).
    GlobalArrayByGlobal,
    GlobalArrayByFrame,
  };
  Kind OperandKind = Kind::Constant;
  uint32_t Var = 0;
  uint32_t Sub = 0;
  // A global's value; a literal's; the array of GlobalArrayByGlobal and GlobalArrayByFrame.
  // Globals keep their place and type while the decoded form lives.
  void* Data = nullptr;
  // A constant's, a literal's or a global's type; the element type of GlobalArrayByGlobal and
  // GlobalArrayByFrame.
  const TPSTypeRec* ConstType = nullptr;
  // A constant's value; the place of the index of GlobalArrayByGlobal.
  alignas(16) unsigned char Value[16] = {};
};

inline constexpr uint32_t kNoTarget = 0xFFFFFFFF;

// One side of a step of a chain (below): a temporary of the chain (its register), a field
// or element of what a Pointer temporary points to or indexed by a temporary, or an operand
// outside the chain's temporaries altogether.
struct QuickChainOperand {
  static constexpr uint8_t kNone = 0xFF;
  static constexpr uint32_t kNoField = 0xFFFFFFFF;
  const QuickOperand* Operand = nullptr;
  uint8_t Reg = kNone;    // the operand is this register
  uint8_t Base = kNone;   // a field or element of what this Pointer register points to
  uint8_t Index = kNone;  // an element indexed by the value of this register
  // The kind of register Reg; for a field at FieldAt, the field's kind.
  TPSBaseType RegBase = TPSBaseType::ReturnAddress;
  // A number field of the record Base points to, where decoding knows that record's type (an
  // earlier step pointed Base at an element of a global dynamic array of records): the
  // field's offset in the record; kNoField otherwise.
  uint32_t FieldAt = kNoField;
};

// A register of a chain (below): room for any value kind a register holds.
struct alignas(16) QuickReg {
  unsigned char Bytes[32];
};
struct QuickChain;
struct QuickChainStep;
// Runs a step of a chain and the steps after it, each by a routine picked for the step's
// kinds where they are known when the procedure is decoded, and then the chain's end; or,
// where a step leaves its work to the general rules (nothing changed by it), the chain's
// instructions from there by those rules. Returns what a handler returns.
using QuickStepRun = const QuickInsn* (*)(TPSExec& exec, const QuickChain& chain,
                                          const QuickChainStep& step, QuickReg* regs);

// QuickStepRun for a chain whose registers are all Doubles (at most four): their values
// handed from step to step in the machine's registers instead of in QuickRegs.
using QuickDoublesRun = const QuickInsn* (*)(TPSExec& exec, const QuickChain& chain,
                                             const QuickChainStep& step, QuickReg* regs, double r0,
                                             double r1, double r2, double r3);

struct QuickChainStep {
  enum class Kind : uint8_t { Assign, Calc, SetPointer };
  QuickStepRun Run = nullptr;
  // The step's routine on Double registers, where it has one.
  QuickDoublesRun RunDoubles = nullptr;
  Kind StepKind = Kind::Assign;
  uint8_t Op = 0;  // CALC operator
  // The step writes outside the chain's temporaries (it is the chain's last step).
  bool Stores = false;
  // The source is an Extended constant that is ConstNear + ConstFar exactly (see
  // SplitExtended), parts the FPU loads far faster.
  bool SplitConst = false;
  QuickChainOperand Dest, Src;
  double ConstNear = 0;
  float ConstFar = 0;
};

// A PUSHTYPE of a number or Pointer kind that starts computing values in temporaries: the
// PUSHTYPEs, POPs, assignments, arithmetic and SETPOINTERs on the temporaries that follow
// it, none starting a source line, up to one assignment or arithmetic that writes outside
// them. Run as one
// step, the temporaries are registers of the handler; those still live at the chain's end
// are pushed then, with their values.
struct QuickChain {
  static constexpr size_t kMaxRegs = 8;
  const QuickInsn* Start = nullptr;  // the chain's PUSHTYPE
  uint32_t Base = 0;   // the first temporary's frame slot (already less the frame bias)
  uint64_t Peak = 0;   // the most stack bytes the temporaries take at once
  uint32_t Store = 0;  // index in Insns of the instruction that stores outside, if any
  uint32_t Last = 0;   // index in Insns of the chain's last instruction
  uint32_t Span = 0;   // Last less the index of the chain's PUSHTYPE
  std::vector<const TPSTypeRec*> RegTypes;
  // The steps, and after the last one the chain's end: what is left to do once every step
  // ran (pushing the temporaries still live, the test), and the instruction to go on with.
  std::vector<QuickChainStep> Steps;
  std::vector<uint8_t> Remain;       // the registers still live at the end, bottom first
  std::vector<uint8_t> LiveAtStore;  // the registers live at the store, bottom first
  // The registers that must start out zero, as their temporaries do: those read, or pushed
  // at the end, before any step writes them whole.
  std::vector<uint8_t> Zeroed;
  // A chain that a test ends: its first temporary is the Boolean that an ordering COMPARE
  // (CompareOp) of two sides sets, SETFLAG [NOT] (FlagNot) reads, and the chain's last
  // instruction, a FLAGGOTO, jumps on, with every temporary popped by then.
  bool Branches = false;
  uint8_t CompareOp = 0;
  bool FlagNot = false;
  QuickChainOperand Left, Right;
};

// The tests of a case statement over an Integer against Integer constants (see JoinCases):
// the constants in the order the tests take them, each with the index in Insns of its test's
// conditional jump.
struct QuickCase {
  struct Arm {
    int32_t Value;
    uint32_t Jump;
  };
  std::vector<Arm> Arms;
  // Where the constants lie close together: for each value from Low on, the index in Arms of
  // the first arm testing it, or kNoArm; empty where they do not.
  static constexpr uint32_t kNoArm = 0xFFFFFFFF;
  int32_t Low = 0;
  std::vector<uint32_t> Table;

  // The first arm whose test [value] passes, or nullptr.
  const Arm* Find(int32_t value) const {
    if (Table.empty()) {
      for (const Arm& arm : Arms)
        if (arm.Value == value) return &arm;
      return nullptr;
    }
    const uint64_t at = static_cast<uint64_t>(int64_t{value} - Low);
    if (at >= Table.size() || Table[at] == kNoArm) return nullptr;
    return &Arms[Table[at]];
  }
};

struct QuickInsn {
  QuickHandler Run = nullptr;
  uint32_t Pos = 0;   // of the opcode
  uint32_t Next = 0;  // the position after the operands
  // The instruction's word operand: a jump's target position (already resolved), a
  // procedure or a type number; for the first of POPs in a row, how many (see JoinPops).
  uint32_t Word = 0;
  // The index in Owner->Insns of a jump's target, or kNoTarget.
  uint32_t TargetIndex = kNoTarget;
  union {
    // The index in Owner->Chains of the chain this PUSHTYPE starts, or kNoTarget.
    uint32_t Chain = kNoTarget;
    // The index in Owner->Cases of the case statement whose first test this COMPARE is.
    uint32_t Case;
    // The CALL of a joined call site (PushShortCall) followed by POPs: the bytes of the
    // slots those POPs take, where every one of them is the site's own and needs no release
    // work but for its Pointer, which owns no copy when pushed; else 0.
    uint32_t Packed;
  };
  uint8_t Op = 0;  // CALC and COMPARE operator
  // True when a step routine may have to see this instruction (it starts a source line).
  bool LineStart = false;
  // True where the run loop must look again at what it checks between instructions (a stop
  // request, stepping): every target of a jump backwards (so every loop passes one) and the
  // byte decoder's entries. Between two of them handlers run straight on, and line starts
  // only take the loop's notice while lines are quiet.
  bool Checkpoint = false;
  // What the run loop has to look at: nothing, a line start alone, a checkpoint only because
  // another procedure may have begun to run (a procedure's first instruction, the one after a
  // call: kCallNotice, with kLineNotice added where it starts a line as well), or any other
  // checkpoint (which may start a line as well).
  static constexpr uint8_t kNoNotice = 0, kLineNotice = 1, kCallNotice = 2, kCheckpointNotice = 4;
  uint8_t Notice = kNoNotice;
  const QuickProc* Owner = nullptr;
  // A CALL's procedure of the script, in decoded form, once a call through this instruction
  // has entered it (so later calls need not look it up); nullptr before.
  mutable const QuickProc* Callee = nullptr;
  // The operands. The PUSHTYPE of a joined call site (PushShortCall), which has only A,
  // keeps copies of what it reads first in the other two, one load away: B is the operand
  // of the argument's first step and C that of its second, if any, with C.Var the slot of
  // the chain's first temporary (QuickChain::Base) and C.Sub the distance to the PUSHVAR.
  QuickOperand A, B, C;
};

struct QuickProc {
  // Insns[0] is the byte decoder itself, for positions inside an instruction or after the
  // last one decoding could read; so is the last entry, which follows the last instruction
  // decoded. Both have Pos kNoPosition.
  std::vector<QuickInsn> Insns;
  // Index into Insns for every code position.
  std::vector<uint32_t> IndexAt;
  uint32_t ProcNo = 0;
  const TPSInternalProcRec* Proc = nullptr;
  // The instruction a call of the procedure starts with.
  const QuickInsn* Entry = nullptr;
  // The TPSExec's count of forgotten decodings when this one was made: a Callee naming a
  // procedure decoded in an earlier count is no longer current.
  uint32_t Generation = 0;
  // The procedure has line information (its line marks).
  bool HasLines = false;
  std::vector<QuickChain> Chains;
  std::vector<QuickCase> Cases;
  // The values of the Literal operands.
  std::vector<std::unique_ptr<TPSOwnedValue>> Literals;
};

// Stands for any position outside the current procedure's code: reports it.
extern const QuickInsn kOutsideCode;
// The line noted on entering a procedure without line information: no current location.
extern const QuickInsn kNoLine;

// The rest is set together with curQuick_ (or curQuick_ cleared), so a call or return
// within the procedure that runs (recursion) leaves it as it is.
inline void TPSExec::SwitchTo(const QuickProc& q) {
  if (curQuick_ == &q) return;
  curProc_ = q.Proc;
  curQuick_ = &q;
  code_ = reinterpret_cast<const uint8_t*>(q.Proc->Code.data());
  codeLen_ = q.Proc->CodeLength();
}

inline const QuickInsn* TPSExec::LocateInsn() {
  if (pos_ >= codeLen_) return &kOutsideCode;
  if (curQuick_ == nullptr) curQuick_ = QuickFor(*curProc_);
  return &curQuick_->Insns[curQuick_->IndexAt[pos_]];
}

}  // namespace tarvo::executor
