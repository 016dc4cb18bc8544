// Decoding a procedure once into its quick form, and the handlers of the quick form.
//
// A handler resolves its operands from the decoded form; when every operand is there and
// plain (no missing slot, no nil Pointer, no index out of range) the state is exactly the
// one the byte decoder leaves after reading the operands, so the handler goes on with the
// instruction's own body. Otherwise it runs the byte decoder from the opcode, which finds
// and reports the fault at its usual position.
#include "engine/executor/quickcode.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/executor/accessors.h"
#include "engine/executor/bytecode.h"
#include "engine/executor/bytereader.h"
#include "engine/executor/exec.h"
#include "engine/executor/extended.h"
#include "engine/executor/fastarith.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/valuemem.h"

namespace tarvo::executor {

namespace {

using Kind = QuickOperand::Kind;

bool IsPointer(const TPSTypeRec* t) {
  return t->BaseType == TPSBaseType::Pointer;
}

// What a decoded operand allows.
enum class OperandUse : uint8_t {
  Read,     // read only: a constant may stand here
  Written,  // written: a constant here is left to the byte decoder
};

}  // namespace

struct QuickOps {
  using Operand = TPSExec::Operand;

  // ---- decoding ----

  static std::unique_ptr<QuickProc> Build(const TPSExec& e, const TPSInternalProcRec& proc,
                                          const std::vector<bool>* lineStarts);
  static bool ReadOperand(const TPSExec& e, ByteReader& r, QuickOperand& o, bool& handled);
  static bool SkipConstant(ByteReader& r, const TPSTypeRec& type);
  static bool Decode(const TPSExec& e, ByteReader& r, uint8_t op, QuickInsn& in);
  // Instructions whose Word is a jump offset from Next.
  static bool IsJump(const QuickInsn& in) {
    return in.Run == Goto || in.Run == FlagGoto || in.Run == CondGoto<true> ||
           in.Run == CondGoto<false>;
  }

  // ---- resolving operands ----

  static bool Slot(TPSExec& e, uint32_t n, const TPSSlot*& out) {
    if (n <= kMaxGlobalVarNumber) {
      if (n >= e.globalsView_.Count()) return false;
      out = &e.globalsView_[n];
      return true;
    }
    const uint32_t index = e.frameBase_ + (n - kFrameSlotBias);
    if (!e.stack_.Holds(index)) return false;
    out = &e.stack_[index];
    return true;
  }

  static bool Follow(Operand& o) {
    const auto& p = *static_cast<const TPSPointerValue*>(o.Data);
    if (p.Address == nullptr) return false;
    o = {p.Address, p.Type, false};
    return true;
  }

  static bool Resolve(TPSExec& e, const QuickOperand& q, bool deref, Operand& out) {
    const TPSSlot* slot;
    switch (q.OperandKind) {
      case Kind::Constant:
        out = {const_cast<unsigned char*>(q.Value), q.ConstType, true};
        return true;
      case Kind::Global:
        slot = &e.globalsView_[q.Var];
        break;
      case Kind::Frame: {
        const uint32_t index = e.frameBase_ + q.Var;
        if (!e.stack_.Holds(index)) return false;
        slot = &e.stack_[index];
        break;
      }
      default:
        return ResolveElement(e, q, deref, out);
    }
    out = {slot->SlotData, slot->SlotType, false};
    return !deref || !IsPointer(out.Type) || Follow(out);
  }

  static bool ResolveElement(TPSExec& e, const QuickOperand& q, bool deref, Operand& out) {
    const TPSSlot* slot;
    if (!Slot(e, q.Var, slot)) return false;
    out = {slot->SlotData, slot->SlotType, false};
    if (IsPointer(out.Type) && !Follow(out)) return false;
    uint32_t index = q.Sub;
    if (q.OperandKind == Kind::IndexedElement) {
      const TPSSlot* at;
      if (!Slot(e, q.Sub, at)) return false;
      Operand i{at->SlotData, at->SlotType, false};
      const bool viaPointer = IsPointer(i.Type);
      if (viaPointer && !Follow(i)) return false;
      int64_t value;
      if (viaPointer && i.Type->BaseType == TPSBaseType::ProcPtr) {
        value = static_cast<const TPSProcPtrValue*>(i.Data)->ProcNo;
      } else if (!LoadSmallInteger(i.Data, i.Type->BaseType, value)) {
        return false;
      }
      index = static_cast<uint32_t>(value);
    }
    switch (out.Type->BaseType) {
      case TPSBaseType::Record: {
        const auto* rec = static_cast<const TPSTypeRec_Record*>(out.Type);
        if (index >= rec->Fields.size()) return false;
        out = {static_cast<char*>(out.Data) + rec->NativeOffsets[index], rec->Fields[index], false};
        break;
      }
      case TPSBaseType::Array: {
        const auto* arr = static_cast<const TPSTypeRec_Array*>(out.Type);
        if (index >= DynArrayLength(out.Data)) return false;
        out = {DynArrayElement(out.Data, arr->ElementType, index), arr->ElementType, false};
        break;
      }
      case TPSBaseType::StaticArray: {
        const auto* arr = static_cast<const TPSTypeRec_StaticArray*>(out.Type);
        if (index >= arr->ElementCount) return false;
        out = {static_cast<char*>(out.Data) + uint64_t{index} * arr->ElementType->NativeSize,
               arr->ElementType, false};
        break;
      }
      default:
        return false;
    }
    return !deref || !IsPointer(out.Type) || Follow(out);
  }

  // ---- handlers ----

  // The byte decoder, from the current position.
  static const QuickInsn* Generic(TPSExec& e, const QuickInsn& in) {
    if (e.pos_ >= e.codeLen_) return Outside(e, in);
    e.scratchNext_ = 0;
    e.ExecuteOne(e.code_[e.pos_++]);
    return nullptr;
  }

  static const QuickInsn* Outside(TPSExec& e, const QuickInsn&) {
    e.Fail(TIFException::ErOutOfRange);
    return nullptr;
  }

  // What runs after [in] once its body is done: the next instruction or the jump's target
  // when the run went on there in the same procedure, else nullptr (an error moved it, or
  // a call or return changed procedure).
  static const QuickInsn* Then(const TPSExec& e, const QuickInsn& in) {
    if (e.curQuick_ != in.Owner) return nullptr;
    if (e.pos_ == in.Next) return &in + 1;
    if (in.TargetIndex != kNoTarget && e.pos_ == in.Next + in.Word)
      return &in.Owner->Insns[in.TargetIndex];
    return nullptr;
  }

  static const QuickInsn* Assign(TPSExec& e, const QuickInsn& in) {
    Operand dest, src;
    if (!Resolve(e, in.A, true, dest) || !Resolve(e, in.B, true, src)) return Generic(e, in);
    e.pos_ = in.Next;
    const TPSBaseType bt = dest.Type->BaseType;
    if (bt == src.Type->BaseType && IsPlainCopyKind(bt)) {
      CopyPlain(dest.Data, src.Data, dest.Type->NativeSize);
      return &in + 1;
    }
    e.AssignBody(dest, src);
    return Then(e, in);
  }

  // CALC with its operator fixed, the Integer and real cases inline.
  template <uint8_t Op>
  static const QuickInsn* CalcBy(TPSExec& e, const QuickInsn& in) {
    Operand dest, src;
    if (!Resolve(e, in.A, true, dest) || !Resolve(e, in.B, true, src)) return Generic(e, in);
    e.pos_ = in.Next;
    if (dest.Type->BaseType == TPSBaseType::S32 && src.Type->BaseType == TPSBaseType::S32 &&
        CalcS32Fast(dest.Data, LoadAs<uint32_t>(src.Data), Op))
      return &in + 1;
    if constexpr (Op <= static_cast<uint8_t>(CalcOp::Div)) {
      if (dest.Type->BaseType == TPSBaseType::Double &&
          CalcDoubleFast(dest.Data, src.Data, src.Type->BaseType, Op))
        return &in + 1;
      if (dest.Type->BaseType == TPSBaseType::Extended &&
          CalcExtendedFast(dest.Data, src.Data, src.Type->BaseType, Op))
        return &in + 1;
    }
    e.CalcBody(Op, dest, src);
    return Then(e, in);
  }

  // What follows a COMPARE that the handler may run along with it: nothing, the
  // conditional jump on the comparison's result (COND_GOTO, COND_NOT_GOTO), or the SETFLAG
  // that takes it over.
  enum class Tail : uint8_t { None, JumpIfTrue, JumpIfFalse, SetFlag };

  // COMPARE with its operator fixed, Integer against Integer inline; with a Tail, the
  // conditional jump after it too, while nobody steps instruction by instruction.
  template <uint8_t Op, Tail With = Tail::None>
  static const QuickInsn* CompareBy(TPSExec& e, const QuickInsn& in) {
    Operand dest, a, b;
    if (!Resolve(e, in.A, true, dest) || !Resolve(e, in.B, true, a) || !Resolve(e, in.C, true, b))
      return Generic(e, in);
    e.pos_ = in.Next;
    if (a.Type->BaseType == TPSBaseType::S32 && b.Type->BaseType == TPSBaseType::S32 &&
        dest.Type->BaseType == TPSBaseType::U8) {
      const bool r = CompareS32(Op, LoadAs<int32_t>(a.Data), LoadAs<int32_t>(b.Data));
      StoreAs<uint8_t>(dest.Data, r ? 1 : 0);
      if constexpr (With == Tail::SetFlag) {
        if (!e.StepEveryInstruction && e.OnStep == nullptr) {
          const QuickInsn& flag = *(&in + 1);
          e.pos_ = flag.Next;
          e.conditionFlag_ = r != (flag.Op != 0);
          return &in + 2;
        }
      } else if constexpr (With != Tail::None) {
        if (!e.StepEveryInstruction && e.OnStep == nullptr) {
          const QuickInsn& jump = *(&in + 1);
          e.pos_ = jump.Next;
          if (r != (With == Tail::JumpIfTrue)) return &in + 2;
          e.Jump(static_cast<int32_t>(jump.Word));
          return jump.TargetIndex != kNoTarget ? &in.Owner->Insns[jump.TargetIndex] : nullptr;
        }
      }
      return &in + 1;
    }
    e.CompareBody(Op, dest, a, b);
    return Then(e, in);
  }

  // A COMPARE into a Boolean that the next instruction, starting no line, jumps on or sets
  // the condition flag from.
  static void FuseCompareJumps(QuickProc& q) {
    constexpr auto kOrderings = std::make_integer_sequence<uint8_t, kCompareOpWords.size()>();
    for (size_t i = 1; i + 1 < q.Insns.size(); ++i) {
      QuickInsn& c = q.Insns[i];
      const QuickInsn& j = q.Insns[i + 1];
      if (c.Op >= kCompareOpWords.size() || c.Run != CompareHandler(c.Op, kOrderings) ||
          j.LineStart || j.A.OperandKind != c.A.OperandKind || j.A.Var != c.A.Var ||
          (c.A.OperandKind != Kind::Frame && c.A.OperandKind != Kind::Global))
        continue;
      if (j.Run == CondGoto<true>) c.Run = FusedHandler<Tail::JumpIfTrue>(c.Op, kOrderings);
      if (j.Run == CondGoto<false>) c.Run = FusedHandler<Tail::JumpIfFalse>(c.Op, kOrderings);
      if (j.Run == SetFlag) c.Run = FusedHandler<Tail::SetFlag>(c.Op, kOrderings);
    }
  }

  template <uint8_t... Ops>
  static QuickHandler CalcHandler(uint8_t op, std::integer_sequence<uint8_t, Ops...>) {
    static constexpr QuickHandler kByOp[] = {CalcBy<Ops>...};
    return op < sizeof...(Ops) ? kByOp[op] : Calc;
  }
  template <uint8_t... Ops>
  static QuickHandler CompareHandler(uint8_t op, std::integer_sequence<uint8_t, Ops...>) {
    static constexpr QuickHandler kByOp[] = {CompareBy<Ops>...};
    return op < sizeof...(Ops) ? kByOp[op] : Compare;
  }
  template <Tail With, uint8_t... Ops>
  static QuickHandler FusedHandler(uint8_t op, std::integer_sequence<uint8_t, Ops...>) {
    static constexpr QuickHandler kByOp[] = {CompareBy<Ops, With>...};
    return kByOp[op];
  }

  static const QuickInsn* Calc(TPSExec& e, const QuickInsn& in) {
    Operand dest, src;
    if (!Resolve(e, in.A, true, dest) || !Resolve(e, in.B, true, src)) return Generic(e, in);
    e.pos_ = in.Next;
    e.CalcBody(in.Op, dest, src);
    return Then(e, in);
  }

  static const QuickInsn* Compare(TPSExec& e, const QuickInsn& in) {
    Operand dest, a, b;
    if (!Resolve(e, in.A, true, dest) || !Resolve(e, in.B, true, a) || !Resolve(e, in.C, true, b))
      return Generic(e, in);
    e.pos_ = in.Next;
    e.CompareBody(in.Op, dest, a, b);
    return Then(e, in);
  }

  static const QuickInsn* Push(TPSExec& e, const QuickInsn& in) {
    Operand src;
    if (!Resolve(e, in.A, true, src)) return Generic(e, in);
    e.pos_ = in.Next;
    e.PushBody(src);
    return Then(e, in);
  }

  static const QuickInsn* PushVar(TPSExec& e, const QuickInsn& in) {
    Operand var;
    if (!Resolve(e, in.A, false, var)) return Generic(e, in);
    e.pos_ = in.Next;
    e.PushVarBody(var);
    return Then(e, in);
  }

  template <bool WhenNonZero>
  static const QuickInsn* CondGoto(TPSExec& e, const QuickInsn& in) {
    Operand cond;
    if (!Resolve(e, in.A, true, cond)) return Generic(e, in);
    e.pos_ = in.Next;
    e.CondGotoBody(WhenNonZero, in.Word, cond);
    return Then(e, in);
  }

  template <int Delta>
  static const QuickInsn* IncDec(TPSExec& e, const QuickInsn& in) {
    Operand var;
    if (!Resolve(e, in.A, true, var)) return Generic(e, in);
    e.pos_ = in.Next;
    e.IncDecBody(Delta, var);
    return Then(e, in);
  }

  template <void (TPSExec::*Body)(const Operand&)>
  static const QuickInsn* OneOperand(TPSExec& e, const QuickInsn& in) {
    Operand var;
    if (!Resolve(e, in.A, true, var)) return Generic(e, in);
    e.pos_ = in.Next;
    (e.*Body)(var);
    return Then(e, in);
  }

  // SETPOINTER and SETCOPYPOINTER onto a Pointer variable.
  template <bool Copy>
  static const QuickInsn* SetPointer(TPSExec& e, const QuickInsn& in) {
    Operand ptr, target;
    if (!Resolve(e, in.A, false, ptr) || !IsPointer(ptr.Type) || !Resolve(e, in.B, false, target))
      return Generic(e, in);
    e.pos_ = in.Next;
    e.SetPointerBody(Copy, ptr, target);
    return Then(e, in);
  }

  static const QuickInsn* SetFlag(TPSExec& e, const QuickInsn& in) {
    Operand cond;
    if (!Resolve(e, in.A, true, cond)) return Generic(e, in);
    e.pos_ = in.Next;
    e.SetFlagBody(cond, in.Op);
    return Then(e, in);
  }

  static const QuickInsn* Goto(TPSExec& e, const QuickInsn& in) {
    e.pos_ = in.Next;
    if (!e.LeaveTryByJump(in.Pos, in.Next + in.Word)) e.Jump(static_cast<int32_t>(in.Word));
    return Then(e, in);
  }

  static const QuickInsn* FlagGoto(TPSExec& e, const QuickInsn& in) {
    e.pos_ = in.Next;
    if (e.conditionFlag_) e.Jump(static_cast<int32_t>(in.Word));
    return Then(e, in);
  }

  static const QuickInsn* Ret(TPSExec& e, const QuickInsn& in) {
    e.pos_ = in.Next;
    e.DoRet();
    return nullptr;
  }

  static const QuickInsn* Call(TPSExec& e, const QuickInsn& in) {
    e.pos_ = in.Next;
    e.CallProc(in.Word);
    return Then(e, in);
  }

  // Temporaries and locals come and go by the million: the stack's push and pop are
  // compiled into these two.
  [[gnu::flatten]] static const QuickInsn* PushType(TPSExec& e, const QuickInsn& in) {
    e.pos_ = in.Next;
    if (e.stack_.Push(in.A.ConstType) == nullptr) {
      e.Fail(TIFException::erOutOfStackRange);
      return nullptr;
    }
    return &in + 1;
  }

  [[gnu::flatten]] static const QuickInsn* Pop(TPSExec& e, const QuickInsn& in) {
    if (e.stack_.CountIs(0) || e.stack_.Top().SlotType->BaseType == TPSBaseType::ReturnAddress)
      return Generic(e, in);
    e.pos_ = in.Next;
    e.stack_.Pop();
    return &in + 1;
  }
};

// ---- decoding ----

// Moves past an inline constant whose value is not a fixed-width number.
bool QuickOps::SkipConstant(ByteReader& r, const TPSTypeRec& type) {
  uint32_t n;
  switch (ConstantEncoding(type.BaseType).Kind) {
    case ValueEncoding::Text:
      return r.ReadU32(n) && r.Skip(n);
    case ValueEncoding::WideText:
      return r.ReadU32(n) && r.Skip(size_t{n} * 2);
    case ValueEncoding::ProcNumber:
      return r.Skip(4);
    case ValueEncoding::SetBits:
      return r.Skip(static_cast<const TPSTypeRec_Set&>(type).SetByteSize());
    default:
      return false;
  }
}

// Decodes one variable operand. False when its length cannot be known (decoding stops
// there); [handled] is cleared for an operand the handlers leave to the byte decoder.
bool QuickOps::ReadOperand(const TPSExec& e, ByteReader& r, QuickOperand& o, bool& handled) {
  uint8_t kind;
  uint32_t n;
  if (!r.ReadU8(kind) || !r.ReadU32(n)) return false;
  switch (static_cast<OperandKind>(kind)) {
    case OperandKind::Var:
      if (n <= kMaxGlobalVarNumber) {
        o.OperandKind = Kind::Global;
        o.Var = n;
        if (n >= e.globalsView_.Count()) handled = false;
      } else {
        o.OperandKind = Kind::Frame;
        o.Var = n - kFrameSlotBias;
      }
      return true;
    case OperandKind::Const: {
      if (n >= e.types_.size()) return false;
      const TPSTypeRec* type = e.types_[n].get();
      const ValueEncodingInfo enc = ConstantEncoding(type->BaseType);
      o.OperandKind = Kind::Constant;
      o.ConstType = type;
      if (enc.Kind != ValueEncoding::Fixed) {
        handled = false;
        return SkipConstant(r, *type);
      }
      if (type->BaseType != TPSBaseType::Extended) return r.Read(o.Value, enc.FixedWidth);
      uint8_t bytes[10];
      static_assert(sizeof(o.Value) >= sizeof(long double));
      if (enc.FixedWidth != sizeof(bytes) || !r.Read(bytes, sizeof(bytes))) return false;
      StoreAs(o.Value, ExtendedFromBytes(bytes));
      return true;
    }
    case OperandKind::Element:
    case OperandKind::IndexedElement:
      o.OperandKind =
          kind == static_cast<uint8_t>(OperandKind::Element) ? Kind::Element : Kind::IndexedElement;
      o.Var = n;
      return r.ReadU32(o.Sub);
  }
  return false;
}

// Decodes the operands of the instruction [op] and picks its handler. False when the
// operands cannot be read.
bool QuickOps::Decode(const TPSExec& e, ByteReader& r, uint8_t op, QuickInsn& in) {
  bool handled = true;
  auto operand = [&](QuickOperand& o, OperandUse use) {
    if (!ReadOperand(e, r, o, handled)) return false;
    if (use == OperandUse::Written && o.OperandKind == Kind::Constant) handled = false;
    return true;
  };
  auto word = [&] { return r.ReadU32(in.Word); };
  QuickHandler run = Generic;
  bool ok = true;
  switch (static_cast<Opcode>(op)) {
    case Opcode::ASSIGN:
      ok = operand(in.A, OperandUse::Written) && operand(in.B, OperandUse::Read);
      run = Assign;
      break;
    case Opcode::CALC:
      ok = r.ReadU8(in.Op) && operand(in.A, OperandUse::Written) && operand(in.B, OperandUse::Read);
      // The ten arithmetic operators; ClassCheck and unknown codes take the general handler.
      run = CalcHandler(in.Op, std::make_integer_sequence<uint8_t, kCalcOpWords.size()>());
      break;
    case Opcode::COMPARE:
      ok = r.ReadU8(in.Op) && operand(in.A, OperandUse::Written) &&
           operand(in.B, OperandUse::Read) && operand(in.C, OperandUse::Read);
      // The six orderings; In and Is take the general handler.
      run = CompareHandler(in.Op, std::make_integer_sequence<uint8_t, kCompareOpWords.size()>());
      break;
    case Opcode::PUSH:
      ok = operand(in.A, OperandUse::Read);
      run = Push;
      break;
    case Opcode::PUSHVAR:
      ok = operand(in.A, OperandUse::Written);
      run = PushVar;
      break;
    case Opcode::COND_GOTO:
      ok = word() && operand(in.A, OperandUse::Read);
      run = CondGoto<true>;
      break;
    case Opcode::COND_NOT_GOTO:
      ok = word() && operand(in.A, OperandUse::Read);
      run = CondGoto<false>;
      break;
    case Opcode::INC:
      ok = operand(in.A, OperandUse::Written);
      run = IncDec<1>;
      break;
    case Opcode::DEC:
      ok = operand(in.A, OperandUse::Written);
      run = IncDec<-1>;
      break;
    case Opcode::BNOT:
      ok = operand(in.A, OperandUse::Written);
      run = OneOperand<&TPSExec::BoolNotBody>;
      break;
    case Opcode::MINUS:
      ok = operand(in.A, OperandUse::Written);
      run = OneOperand<&TPSExec::MinusBody>;
      break;
    case Opcode::INOT:
      ok = operand(in.A, OperandUse::Written);
      run = OneOperand<&TPSExec::IntNotBody>;
      break;
    case Opcode::CALLVAR:
      ok = operand(in.A, OperandUse::Read);
      run = OneOperand<&TPSExec::CallVarBody>;
      break;
    case Opcode::GOTO:
      ok = word();
      run = Goto;
      break;
    case Opcode::FLAGGOTO:
      ok = word();
      run = FlagGoto;
      break;
    case Opcode::CALL:
      ok = word();
      run = Call;
      break;
    case Opcode::PUSHTYPE:
      ok = word();
      if (ok && in.Word < e.types_.size()) {
        in.A.ConstType = e.types_[in.Word].get();
        run = PushType;
      }
      break;
    case Opcode::POP:
      run = Pop;
      break;
    case Opcode::SETPOINTER:
      ok = operand(in.A, OperandUse::Written) && operand(in.B, OperandUse::Read);
      run = SetPointer<false>;
      break;
    case Opcode::SETCOPYPOINTER:
      ok = operand(in.A, OperandUse::Written) && operand(in.B, OperandUse::Read);
      run = SetPointer<true>;
      break;
    case Opcode::SETFLAG:
      ok = operand(in.A, OperandUse::Read) && r.ReadU8(in.Op);
      run = SetFlag;
      break;
    case Opcode::POP_GOTO:
    case Opcode::POP2_GOTO:
      ok = word();
      break;
    case Opcode::PUSHEXCEPTION:
      ok = r.Skip(16);
      break;
    case Opcode::POPEXCEPTION:
      ok = r.ReadU8(in.Op);
      break;
    case Opcode::SETSTACKTYPE:
      ok = r.Skip(8);
      break;
    case Opcode::RET:
      run = Ret;
      break;
  }
  in.Run = handled ? run : Generic;
  return ok;
}

std::unique_ptr<QuickProc> QuickOps::Build(const TPSExec& e, const TPSInternalProcRec& proc,
                                           const std::vector<bool>* lineStarts) {
  auto q = std::make_unique<QuickProc>();
  QuickInsn generic;
  generic.Run = Generic;
  generic.LineStart = true;
  q->Insns.push_back(generic);
  q->IndexAt.assign(proc.CodeLength(), 0);
  ByteReader r(proc.Code);
  while (r.Remaining() > 0) {
    QuickInsn in;
    in.Pos = static_cast<uint32_t>(r.Pos());
    uint8_t op = 0;
    r.ReadU8(op);
    if (op == kNoOperation) {
      in.Run = Generic;
    } else if (FindOpcode(op) == nullptr || !Decode(e, r, op, in)) {
      break;
    }
    in.Next = static_cast<uint32_t>(r.Pos());
    in.LineStart = lineStarts != nullptr && in.Pos < lineStarts->size() && (*lineStarts)[in.Pos];
    q->IndexAt[in.Pos] = static_cast<uint32_t>(q->Insns.size());
    q->Insns.push_back(in);
  }
  q->Insns.push_back(generic);
  for (QuickInsn& in : q->Insns) {
    in.Owner = q.get();
    if (!IsJump(in)) continue;
    const uint32_t target = in.Next + in.Word;
    if (target < q->IndexAt.size()) in.TargetIndex = q->IndexAt[target];
  }
  FuseCompareJumps(*q);
  return q;
}

// ---- the executor's side ----

const QuickInsn kOutsideCode{QuickOps::Outside, 0, 0, 0, kNoTarget, nullptr, 0, true, {}, {}, {}};

const QuickProc* TPSExec::QuickFor(const TPSInternalProcRec& proc) {
  if (proc.ProcNo >= quick_.size()) quick_.resize(std::max<size_t>(procs_.size(), proc.ProcNo + 1));
  std::unique_ptr<QuickProc>& q = quick_[proc.ProcNo];
  if (q == nullptr) q = QuickOps::Build(*this, proc, LineStarts(proc.ProcNo));
  return q.get();
}

void TPSExec::ForgetDecodedCode() {
  // A handler may be running an instruction of the code forgotten: it stays in memory until
  // the run state is cleared, so the handler can see it is no longer current.
  for (auto& q : quick_)
    if (q != nullptr) retiredQuick_.push_back(std::move(q));
  quick_.clear();
  curQuick_ = nullptr;
}

}  // namespace tarvo::executor
