// The register tier: runs a procedure's register form (registerform.h) on the frame in place,
// from the head of a loop it takes (see RegisterCode::EntryAt), reached as a checkpoint of the
// run loop, until an instruction it does not take, where the byte decoder and the decoded form
// go on from that instruction's position.
//
// Each step's span of bytecode either runs whole, with exactly the effect the instructions it
// stands for would have had (the slots they push and pop included), or not at all: a step
// checks everything that could go wrong (a division by 0, a number that is none, a kind it has
// no handler for, a full stack) before it writes anything, and where something would, the run
// leaves the tier at the step's first position and the byte decoder meets the fault there
// itself, with the code and position it always reported. Calls, returns, try blocks and
// everything without a handler here leave the tier the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/executor/registerform.h"

namespace tarvo::executor {

class TPSExec;
class TPSTypeRec;

// Where a step finds an operand at run time.
struct RegOperand {
  // Cell: a frame slot or by-value parameter of a kind the tier keeps in a cell; Frame: one
  // of another kind, on the value stack; ThroughParam: what a by-reference parameter refers
  // to; Fixed: a global's value or a decoded constant; Text: a text constant.
  enum class Way : uint8_t { None, Cell, Frame, ThroughParam, Fixed, Text };
  Way How = Way::None;
  TPSBaseType Kind = TPSBaseType::ReturnAddress;
  // Cell, Frame, ThroughParam: the frame offset; Text: the index into RegisterCode::Texts.
  int32_t Slot = 0;
  void* Address = nullptr;
  const TPSTypeRec* Type = nullptr;
};

enum class RegRun : uint8_t {
  Leave,
  Init,
  Drop,
  Copy,
  Real,
  IntMove,
  ArithS32,
  ArithSmall,
  ArithS64,
  ArithDouble,
  ArithExtended,
  CompareS32,
  CompareS64,
  CompareReal,
  CompareText,
  Test,
  Jump,
  Step,
  Ref
};

struct RegStep {
  RegRun Run = RegRun::Leave;
  uint8_t Operator = 0;
  bool Negate = false;
  // Branches go to Target; comparisons without Branch only store.
  bool Branch = false;
  bool Store = false;
  bool LineStart = false;
  // Step: +1 or -1.
  int8_t Delta = 0;
  // The kind arithmetic works in; the result is stored into Dst's kind as an assignment
  // would store it.
  TPSBaseType Work = TPSBaseType::ReturnAddress;
  uint32_t Size = 0;
  uint32_t Pos = 0;
  uint32_t Target = 0;
  uint32_t DepthIn = 0;
  uint32_t DepthOut = 0;
  // The types of the slots DepthIn+1..DepthOut, pushed before the step's work
  // (RegisterCode::PushTypes from PushAt); the frame map where the step starts.
  uint32_t PushAt = 0;
  uint32_t PushCount = 0;
  const RegFrame* Frame = nullptr;
  RegOperand Dst, A, B;
};

struct RegisterCode {
  struct alignas(16) Cell {
    unsigned char Bytes[16];
  };
  std::vector<RegStep> Steps;
  std::vector<const TPSTypeRec*> PushTypes;
  // The frame maps the steps point into.
  std::vector<RegFrame> Frames;
  // Decoded constants (by the form's constant number) and text constants.
  std::vector<Cell> Constants;
  std::vector<std::string> Texts;
  // While the tier runs, the values of the frame's slots and by-value parameters of the
  // kinds it keeps to itself (numbers, Booleans: no release, at most 16 bytes), and for a
  // by-reference parameter the address it refers to; by frame offset + Params.size(). The
  // types of the frame's slots, by the same index.
  std::vector<Cell> Cells;
  std::vector<const TPSTypeRec*> CellTypes;
  // By bytecode position: the step a run may enter at, or kNoEntry. Runs enter only at the
  // heads of loops the tier runs whole (no step of them leaves by its nature), so that a
  // loop never goes back and forth between the tiers.
  std::vector<uint32_t> EntryAt;
  std::vector<RegParam> Params;
  static constexpr uint32_t kNoEntry = 0xFFFFFFFF;
};

// Whether the tier keeps a value of [type] in a cell.
bool KeptInCell(const TPSTypeRec* type);

// The executable register code of procedure [procNo], or null where the translator refused
// it or no step has a handler.
std::unique_ptr<RegisterCode> BuildRegisterCode(const TPSExec& exec, uint32_t procNo);

}  // namespace tarvo::executor
