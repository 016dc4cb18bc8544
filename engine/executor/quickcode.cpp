// Decoding a procedure once into its quick form, and the handlers of the quick form.
//
// A handler resolves its operands from the decoded form; when every operand is there and
// plain (no missing slot, no nil Pointer, no index out of range) the state is exactly the
// one the byte decoder leaves after reading the operands, so the handler goes on with the
// instruction's own body. Otherwise it runs the byte decoder from the opcode, which finds
// and reports the fault at its usual position.
#include "engine/executor/quickcode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/executor/accessors.h"
#include "engine/executor/bytecode.h"
#include "engine/executor/bytereader.h"
#include "engine/executor/exec.h"
#include "engine/executor/extended.h"
#include "engine/executor/fastarith.h"
#include "engine/executor/loader.h"
#include "engine/executor/registertier.h"
#include "engine/executor/stack.h"
#include "engine/executor/valuelayout.h"
#include "engine/executor/valuemem.h"

// Handlers run the instruction after them themselves, as their last act, where the run loop
// would only pass it on (see Go). Only a build that optimises makes that act a jump; in one
// that does not, every handler would stay on the stack until the loop took over again.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
#define TARVO_HANDLERS_GO_ON 1
#else
#define TARVO_HANDLERS_GO_ON 0
#endif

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

  // Where an operand is, when decoding tells: handlers made for the places of their operands
  // resolve them without asking (Any asks, as Resolve does).
  // Item: an element of a global dynamic array indexed by an Integer (GlobalArrayByGlobal,
  // GlobalArrayByFrame).
  enum class Place : uint8_t { Any, Constant, Global, Frame, Item };
  static Place PlaceOf(const QuickOperand& q) {
    switch (q.OperandKind) {
      case Kind::Constant:
        return Place::Constant;
      case Kind::Global:
        return Place::Global;
      case Kind::Frame:
        return Place::Frame;
      case Kind::GlobalArrayByGlobal:
      case Kind::GlobalArrayByFrame:
        return Place::Item;
      default:
        return Place::Any;
    }
  }

  // Whether each instruction must run by itself: someone steps through them one at a time, or
  // watches each (OnStep).
  [[gnu::always_inline]] static bool OneAtATime(const TPSExec& e) {
    return e.StepEveryInstruction || e.OnStep != nullptr;
  }

  // ---- decoding ----

  static std::unique_ptr<QuickProc> Build(const TPSExec& e, const TPSInternalProcRec& proc,
                                          const std::vector<bool>* lineStarts);
  static bool ReadOperand(const TPSExec& e, ByteReader& r, QuickOperand& o, bool& handled,
                          QuickProc& q);
  static void SpecialiseIndexedElement(const TPSExec& e, QuickOperand& o);
  static bool Decode(const TPSExec& e, ByteReader& r, uint8_t op, QuickInsn& in, QuickProc& q);
  // Instructions whose Word is a jump offset from Next.
  static bool IsJump(const QuickInsn& in) {
    return in.Run == Goto || in.Run == GotoBack || in.Run == GotoBackTier || in.Run == FlagGoto ||
           in.Run == CondGoto<true> || in.Run == CondGoto<false>;
  }

  // Whether step [s] reads or writes register [r] in any way.
  static bool Touches(const QuickChainStep& s, uint8_t r) {
    for (const QuickChainOperand* o : {&s.Dest, &s.Src})
      if (o->Reg == r || o->Base == r || o->Index == r) return true;
    return false;
  }
  static bool IsBelow(uint32_t n, uint32_t base);
  static bool IsBelowChain(const QuickOperand& o, uint32_t base);
  static bool ReadChain(const QuickProc& q, size_t first, QuickChain& c);
  static void JoinChains(QuickProc& q);
  static void JoinBranches(QuickProc& q);
  static void JoinPops(QuickProc& q);
  static void JoinCases(QuickProc& q);
  static void JoinGlobalSteps(QuickProc& q);
  static void PlaceOperands(QuickProc& q);
  template <Place A, Place B, uint8_t... Ops>
  static QuickHandler PlacedHandler(const QuickInsn& in, std::integer_sequence<uint8_t, Ops...>);
  // The places of an ASSIGN's or CALC's operands A and B as one number.
  static constexpr unsigned Pair(Place a, Place b) {
    return static_cast<unsigned>(a) * 8 + static_cast<unsigned>(b);
  }
  // The handler made for the places [pair] of [in], when it is one of Pairs; else in's own.
  template <unsigned... Pairs>
  static QuickHandler PlacedFor(const QuickInsn& in, unsigned pair);
  static std::vector<uint8_t> ZeroedRegisters(const QuickChain& c);
  // Whether a join may take [in] into the step of an instruction before it: it starts no
  // source line and is no checkpoint.
  static bool Joinable(const QuickInsn& in) { return !in.LineStart && !in.Checkpoint; }
  static bool StartsBranch(const QuickInsn* in);

  // ---- resolving operands ----

  static bool Slot(TPSExec& e, uint32_t n, const TPSSlot*& out) {
    if (n <= kMaxGlobalVarNumber) {
      if (n >= e.globalsView_.Count()) return false;
      out = &e.globalsView_[n];
      return true;
    }
    return FrameSlot(e, n - kFrameSlotBias, out);
  }

  static bool Follow(Operand& o) {
    const auto& p = *static_cast<const TPSPointerValue*>(o.Data);
    if (p.Address == nullptr) return false;
    o = {p.Address, p.Type, false};
    return true;
  }

  // Slot [var] of the running procedure's frame; false where the frame has none.
  [[gnu::always_inline]] static bool FrameSlot(const TPSExec& e, uint32_t var,
                                               const TPSSlot*& out) {
    const uint32_t index = e.frameBase_ + var;
    if (!e.stack_.Holds(index)) return false;
    out = &e.stack_[index];
    return true;
  }
  // The value of frame slot [var]; false where the frame has no such slot or it holds no
  // Integer.
  [[gnu::always_inline]] static bool FrameInteger(const TPSExec& e, uint32_t var,
                                                  const void*& out) {
    const TPSSlot* slot;
    if (!FrameSlot(e, var, slot) || slot->SlotType->BaseType != TPSBaseType::S32) return false;
    out = slot->SlotData;
    return true;
  }
  // A global variable or frame slot, [P], where it is; with [deref], the value a Pointer
  // refers to. False when the frame has no such slot or the Pointer is nil.
  template <Place P>
  [[gnu::always_inline]] static bool ResolveVar(const TPSExec& e, const QuickOperand& q, bool deref,
                                                Operand& out) {
    static_assert(P == Place::Global || P == Place::Frame);
    if constexpr (P == Place::Global) {
      out = {q.Data, q.ConstType, false};
    } else {
      const TPSSlot* slot;
      if (!FrameSlot(e, q.Var, slot)) return false;
      out = {slot->SlotData, slot->SlotType, false};
    }
    return !deref || !IsPointer(out.Type) || Follow(out);
  }

  [[gnu::always_inline]] static bool Resolve(TPSExec& e, const QuickOperand& q, bool deref,
                                             Operand& out) {
    switch (q.OperandKind) {
      case Kind::Constant:
        out = {const_cast<unsigned char*>(q.Value), q.ConstType, true};
        return true;
      case Kind::Literal:
        out = {q.Data, q.ConstType, true};
        return true;
      case Kind::Global:
        return ResolveVar<Place::Global>(e, q, deref, out);
      case Kind::Frame:
        return ResolveVar<Place::Frame>(e, q, deref, out);
      default:
        return ResolveElement(e, q, deref, out);
    }
  }

  template <Place P>
  [[gnu::always_inline]] static bool ResolveAt(TPSExec& e, const QuickOperand& q, bool deref,
                                               Operand& out) {
    if constexpr (P == Place::Any) {
      return Resolve(e, q, deref, out);
    } else if constexpr (P == Place::Constant) {
      out = {const_cast<unsigned char*>(q.Value), q.ConstType, true};
      return true;
    } else if constexpr (P == Place::Item) {
      // Such elements are never Pointers.
      return GlobalArrayItem(e, q, out) || ElementByRules(e, q, deref, out);
    } else {
      return ResolveVar<P>(e, q, deref, out);
    }
  }

  // An element of a global dynamic array indexed by an Integer (the operand kinds made for
  // them), or false for the general rules.
  static bool GlobalArrayItem(TPSExec& e, const QuickOperand& q, Operand& out) {
    const void* at;
    if (q.OperandKind == Kind::GlobalArrayByGlobal) {
      at = LoadAs<const void*>(q.Value);
    } else {
      const uint32_t slot = e.frameBase_ + (q.Sub - kFrameSlotBias);
      if (!e.stack_.Holds(slot) || e.stack_[slot].SlotType->BaseType != TPSBaseType::S32)
        return false;
      at = e.stack_[slot].SlotData;
    }
    const void* array = q.Data;
    const uint32_t index = LoadAs<uint32_t>(at);
    if (index >= DynArrayLength(array)) return false;
    out = {DynArrayElement(array, q.ConstType, index), q.ConstType, false};
    return true;
  }

  static bool ResolveElement(TPSExec& e, const QuickOperand& q, bool deref, Operand& out) {
    return (q.OperandKind >= Kind::GlobalArrayByGlobal && GlobalArrayItem(e, q, out)) ||
           ElementByRules(e, q, deref, out);
  }
  // A field or element by the general element rules.
  static bool ElementByRules(TPSExec& e, const QuickOperand& q, bool deref, Operand& out) {
    const TPSSlot* slot;
    if (!Slot(e, q.Var, slot)) return false;
    uint32_t index = q.Sub;
    if (q.OperandKind != Kind::Element) {
      const TPSSlot* at;
      if (!Slot(e, q.Sub, at) || !IndexValue({at->SlotData, at->SlotType, false}, index))
        return false;
    }
    return SelectElement({slot->SlotData, slot->SlotType, false}, index, deref, out);
  }

  // The value of index variable [i] (an integer, or a Pointer to one or to a procedure).
  static bool IndexValue(Operand i, uint32_t& index) {
    const bool viaPointer = IsPointer(i.Type);
    if (viaPointer && !Follow(i)) return false;
    int64_t value;
    if (viaPointer && i.Type->BaseType == TPSBaseType::ProcPtr) {
      value = static_cast<const TPSProcPtrValue*>(i.Data)->ProcNo;
    } else if (!LoadSmallInteger(i.Data, i.Type->BaseType, value)) {
      return false;
    }
    index = static_cast<uint32_t>(value);
    return true;
  }

  // Field or element [index] of [base] (through it when it is a Pointer).
  static bool SelectElement(Operand base, uint32_t index, bool deref, Operand& out) {
    if (IsPointer(base.Type) && !Follow(base)) return false;
    switch (base.Type->BaseType) {
      case TPSBaseType::Record: {
        const auto* rec = static_cast<const TPSTypeRec_Record*>(base.Type);
        if (index >= rec->Fields.size()) return false;
        out = {static_cast<char*>(base.Data) + rec->NativeOffsets[index], rec->Fields[index],
               false};
        break;
      }
      case TPSBaseType::Array: {
        const auto* arr = static_cast<const TPSTypeRec_Array*>(base.Type);
        if (index >= DynArrayLength(base.Data)) return false;
        out = {DynArrayElement(base.Data, arr->ElementType, index), arr->ElementType, false};
        break;
      }
      case TPSBaseType::StaticArray: {
        const auto* arr = static_cast<const TPSTypeRec_StaticArray*>(base.Type);
        if (index >= arr->ElementCount) return false;
        out = {static_cast<char*>(base.Data) + uint64_t{index} * arr->ElementType->NativeSize,
               arr->ElementType, false};
        break;
      }
      default:
        return false;
    }
    return !deref || !IsPointer(out.Type) || Follow(out);
  }

  // ---- handlers ----

  // The byte decoder, from the current position. Out of line: handlers that decline jump
  // here, which keeps their own paths short.
  [[gnu::noinline]] static const QuickInsn* Generic(TPSExec& e, const QuickInsn& in) {
    if (e.pos_ >= e.codeLen_) return Outside(e, in);
    e.scratchNext_ = 0;
    e.ExecuteOne(e.code_[e.pos_++]);
    e.DropTemporaries();
    return nullptr;
  }

  static const QuickInsn* Outside(TPSExec& e, const QuickInsn&) {
    e.Fail(TIFException::ErOutOfRange);
    return nullptr;
  }

  // Hands on to [next], the instruction to run after a handler's own: runs it here where the
  // run loop would only have run it in turn (no checkpoint, and no line start the loop must
  // see; a line start while lines are quiet is noted here as the loop notes it), else
  // returns it to the loop. The loop takes over again at every checkpoint but where a call
  // or a GOTO back to a loop head spends the budget of hand-ons (handOns_) or a return goes
  // back after a call, so between two visits to the loop a run passes each instruction of a
  // procedure at most once per hand-on.
  [[gnu::always_inline]] static const QuickInsn* Go(TPSExec& e, const QuickInsn* next) {
    if constexpr (TARVO_HANDLERS_GO_ON) {
      const uint8_t notice = next->Notice;
      if (notice >= e.threadNotices_) return next;
      if (notice & QuickInsn::kLineNotice) e.quietLine_ = next;
      return next->Run(e, *next);
    }
    return next;
  }
  // Go for the instruction a call or return just went to in another procedure (a checkpoint
  // for that reason alone, unless it heads a loop), noting the change of procedure as the run
  // loop notes it while lines are quiet.
  [[gnu::always_inline]] static const QuickInsn* GoInto(TPSExec& e, const QuickInsn* next) {
    if constexpr (TARVO_HANDLERS_GO_ON) {
      if (next->Notice >= e.threadNotices_) return next;
      NoteEntry(e, *next);
      return next->Run(e, *next);
    }
    return next;
  }
  // What the run loop notes while lines are quiet where a call or return went on with [in]
  // in another procedure: the change of procedure, and the line [in] starts.
  [[gnu::always_inline]] static void NoteEntry(TPSExec& e, const QuickInsn& in) {
    const QuickProc& q = *in.Owner;
    if (e.StepProc != q.Proc) {
      e.StepProc = q.Proc;
      if (!q.HasLines) e.quietLine_ = &kNoLine;
    }
    if (in.LineStart) e.quietLine_ = &in;
  }
  // Go to the target of jump [jump], if it has one in the same procedure.
  [[gnu::always_inline]] static const QuickInsn* GoTarget(TPSExec& e, const QuickInsn& jump) {
    if (jump.TargetIndex == kNoTarget) return nullptr;
    return Go(e, &jump.Owner->Insns[jump.TargetIndex]);
  }

  // What runs after [in] once its body is done: the next instruction or the jump's target
  // when the run went on there in the same procedure, else nullptr (an error moved it, or
  // a call or return changed procedure).
  static const QuickInsn* Then(const TPSExec& e, const QuickInsn& in) {
    if (e.curQuick_ != in.Owner || e.status_ != TPSStatus::Running) return nullptr;
    if (e.pos_ == in.Next) return &in + 1;
    if (in.TargetIndex != kNoTarget && e.pos_ == in.Next + in.Word)
      return &in.Owner->Insns[in.TargetIndex];
    return nullptr;
  }

  template <Place A = Place::Any, Place B = Place::Any>
  static const QuickInsn* Assign(TPSExec& e, const QuickInsn& in) {
    Operand dest, src;
    if (!ResolveAt<A>(e, in.A, true, dest) || !ResolveAt<B>(e, in.B, true, src))
      return Generic(e, in);
    const TPSBaseType bt = dest.Type->BaseType;
    if (bt == src.Type->BaseType && IsPlainCopyKind(bt) &&
        CopyPlainHere(dest.Data, src.Data, dest.Type->NativeSize)) {
      e.pos_ = in.Next;
      return Go(e, &in + 1);
    }
    if (bt == TPSBaseType::S64 && src.Type->BaseType == TPSBaseType::S32) {
      // An Integer handed to an Int64 (every IntToStr argument), widened.
      e.pos_ = in.Next;
      StoreAs(dest.Data, int64_t{LoadAs<int32_t>(src.Data)});
      return Go(e, &in + 1);
    }
    if (bt == TPSBaseType::String && src.Type->BaseType == TPSBaseType::String)
      return AssignText(e, in, dest.Data, src.Data);
    return AssignElsewhere<A, B>(e, in);
  }
  // Text onto text (every text argument) shares it, as the assignment rules do.
  [[gnu::noinline]] static const QuickInsn* AssignText(TPSExec& e, const QuickInsn& in, void* dest,
                                                       const void* src) {
    e.pos_ = in.Next;
    *static_cast<PSString*>(dest) = *static_cast<const PSString*>(src);
    return Go(e, &in + 1);
  }
  // Assign by the general rules: the operands are found again, as Assign found them.
  template <Place A, Place B>
  [[gnu::noinline]] static const QuickInsn* AssignElsewhere(TPSExec& e, const QuickInsn& in) {
    Operand dest, src;
    if (!ResolveAt<A>(e, in.A, true, dest) || !ResolveAt<B>(e, in.B, true, src))
      return Generic(e, in);
    e.pos_ = in.Next;
    e.AssignBody(dest, src);
    return Then(e, in);
  }

  // CALC with its operator fixed, the Integer and real cases inline.
  template <uint8_t Op, Place A = Place::Any, Place B = Place::Any>
  static const QuickInsn* CalcBy(TPSExec& e, const QuickInsn& in) {
    Operand dest, src;
    if (!ResolveAt<A>(e, in.A, true, dest) || !ResolveAt<B>(e, in.B, true, src))
      return Generic(e, in);
    if (dest.Type->BaseType == TPSBaseType::S32 && src.Type->BaseType == TPSBaseType::S32 &&
        CalcS32Fast(dest.Data, LoadAs<uint32_t>(src.Data), Op)) {
      e.pos_ = in.Next;
      return Go(e, &in + 1);
    }
    if constexpr (Op <= static_cast<uint8_t>(CalcOp::Div)) {
      if ((dest.Type->BaseType == TPSBaseType::Double &&
           CalcDoubleFast(dest.Data, src.Data, src.Type->BaseType, Op)) ||
          (dest.Type->BaseType == TPSBaseType::Extended &&
           CalcExtendedFast(dest.Data, src.Data, src.Type->BaseType, Op))) {
        e.pos_ = in.Next;
        return Go(e, &in + 1);
      }
    }
    return CalcElsewhere<A, B>(e, in);
  }
  // Calc by the general rules: the operands are found again, as CalcBy found them. Out of
  // line, so that nothing of CalcBy's own is still needed when it hands on (see Go).
  template <Place A, Place B>
  [[gnu::noinline]] static const QuickInsn* CalcElsewhere(TPSExec& e, const QuickInsn& in) {
    Operand dest, src;
    if (!ResolveAt<A>(e, in.A, true, dest) || !ResolveAt<B>(e, in.B, true, src))
      return Generic(e, in);
    e.pos_ = in.Next;
    e.CalcBody(in.Op, dest, src);
    return Then(e, in);
  }

  // What follows a COMPARE that the handler may run along with it: nothing, the
  // conditional jump on the comparison's result (COND_GOTO, COND_NOT_GOTO), or the SETFLAG
  // that takes it over.
  enum class Tail : uint8_t { None, JumpIfTrue, JumpIfFalse, SetFlag };

  // COMPARE with its operator fixed, Integer against Integer inline; with a Tail, the
  // conditional jump after it too, while nobody steps instruction by instruction.
  template <uint8_t Op, Tail With = Tail::None, Place B = Place::Any>
  static const QuickInsn* CompareBy(TPSExec& e, const QuickInsn& in) {
    Operand dest, a, b;
    if (!Resolve(e, in.A, true, dest) || !ResolveAt<B>(e, in.B, true, a) ||
        !Resolve(e, in.C, true, b))
      return Generic(e, in);
    if (a.Type->BaseType != TPSBaseType::S32 || b.Type->BaseType != TPSBaseType::S32 ||
        dest.Type->BaseType != TPSBaseType::U8)
      return CompareElsewhere<B>(e, in);
    e.pos_ = in.Next;
    return CompareTail<Op, With>(e, in, dest.Data, LoadAs<int32_t>(a.Data),
                                 LoadAs<int32_t>(b.Data));
  }
  // Compare by the general rules: the operands are found again, as CompareBy found them.
  // Out of line, as CalcElsewhere.
  template <Place B>
  [[gnu::noinline]] static const QuickInsn* CompareElsewhere(TPSExec& e, const QuickInsn& in) {
    Operand dest, a, b;
    if (!Resolve(e, in.A, true, dest) || !ResolveAt<B>(e, in.B, true, a) ||
        !Resolve(e, in.C, true, b))
      return Generic(e, in);
    e.pos_ = in.Next;
    e.CompareBody(in.Op, dest, a, b);
    return Then(e, in);
  }

  // The rest of an Integer COMPARE into Boolean [dest] once its operands are known, with
  // the position already past it.
  template <uint8_t Op, Tail With>
  [[gnu::always_inline]] static const QuickInsn* CompareTail(TPSExec& e, const QuickInsn& in,
                                                             void* dest, int32_t x, int32_t y) {
    const bool r = CompareS32(Op, x, y);
    StoreAs<uint8_t>(dest, r ? 1 : 0);
    if constexpr (With == Tail::SetFlag) {
      if (!OneAtATime(e)) {
        const QuickInsn& flag = *(&in + 1);
        e.pos_ = flag.Next;
        e.conditionFlag_ = r != (flag.Op != 0);
        return Go(e, &in + 2);
      }
    } else if constexpr (With != Tail::None) {
      if (!OneAtATime(e)) {
        const QuickInsn& jump = *(&in + 1);
        e.pos_ = jump.Next;
        if (r != (With == Tail::JumpIfTrue)) return Go(e, &in + 2);
        e.Jump(static_cast<int32_t>(jump.Word));
        return GoTarget(e, jump);
      }
    }
    return Go(e, &in + 1);
  }

  // A global variable or frame slot as it is (operand kinds Global and Frame); false when
  // the frame has no such slot.
  [[gnu::always_inline]] static bool VarValue(const TPSExec& e, const QuickOperand& q,
                                              Operand& out) {
    if (q.OperandKind == Kind::Global) {
      out = {q.Data, q.ConstType, false};
      return true;
    }
    const TPSSlot* slot;
    if (!FrameSlot(e, q.Var, slot)) return false;
    out = {slot->SlotData, slot->SlotType, false};
    return true;
  }

  // CompareBy for operands that are variables or (the last) an Integer constant, when the
  // variables hold a Boolean and Integers; anything else takes CompareBy. With [Item], the
  // first compared operand is an element of a global array (Place::Item) instead.
  template <uint8_t Op, Tail With, bool Item = false>
  static const QuickInsn* CompareVars(TPSExec& e, const QuickInsn& in) {
    constexpr Place kFirst = Item ? Place::Item : Place::Any;
    Operand dest, a;
    if (!VarValue(e, in.A, dest) || !(Item ? GlobalArrayItem(e, in.B, a) : VarValue(e, in.B, a)) ||
        dest.Type->BaseType != TPSBaseType::U8 || a.Type->BaseType != TPSBaseType::S32)
      return CompareBy<Op, With, kFirst>(e, in);
    int32_t y;
    if (in.C.OperandKind == Kind::Constant) {
      y = LoadAs<int32_t>(in.C.Value);
    } else {
      Operand b;
      if (!VarValue(e, in.C, b) || b.Type->BaseType != TPSBaseType::S32)
        return CompareBy<Op, With, kFirst>(e, in);
      y = LoadAs<int32_t>(b.Data);
    }
    e.pos_ = in.Next;
    return CompareTail<Op, With>(e, in, dest.Data, LoadAs<int32_t>(a.Data), y);
  }

  // CompareVars for a global Integer against an Integer constant into a frame slot (every
  // for loop's test in the main block): the global's place and kind are known when decoding.
  template <uint8_t Op, Tail With>
  static const QuickInsn* CompareGlobalConst(TPSExec& e, const QuickInsn& in) {
    const TPSSlot* flag;
    if (!FrameSlot(e, in.A.Var, flag) || flag->SlotType->BaseType != TPSBaseType::U8)
      return CompareVars<Op, With>(e, in);
    e.pos_ = in.Next;
    return CompareTail<Op, With>(e, in, flag->SlotData, LoadAs<int32_t>(in.B.Data),
                                 LoadAs<int32_t>(in.C.Value));
  }

  // The tests of a case statement, [in] the first (see JoinCases), in one step: the arm
  // whose constant the Integer equals first is taken, or the jump past them all, with the
  // Boolean holding the last test's result and the position where the tests one by one
  // leave it. Anything but an Integer and a Boolean takes the first test alone.
  static const QuickInsn* Case(TPSExec& e, const QuickInsn& in) {
    constexpr auto kEqual = static_cast<uint8_t>(CompareOp::Equal);
    Operand flag, x;
    if (OneAtATime(e) || !VarValue(e, in.A, flag) || !VarValue(e, in.B, x) ||
        flag.Type->BaseType != TPSBaseType::U8 || x.Type->BaseType != TPSBaseType::S32)
      return CompareVars<kEqual, Tail::JumpIfFalse>(e, in);
    return TakeArm(e, in, flag.Data, LoadAs<int32_t>(x.Data));
  }
  // Case from its first test [in] on, for the value [x] and the Boolean at [flag].
  [[gnu::always_inline]] static const QuickInsn* TakeArm(TPSExec& e, const QuickInsn& in,
                                                         void* flag, int32_t x) {
    const QuickInsn* insns = in.Owner->Insns.data();
    const QuickCase& tests = in.Owner->Cases[in.Case];
    if (const QuickCase::Arm* arm = tests.Find(x)) {
      StoreAs<uint8_t>(flag, 1);
      e.pos_ = insns[arm->Jump].Next;
      return Go(e, &insns[arm->Jump] + 1);
    }
    StoreAs<uint8_t>(flag, 0);
    const QuickInsn& jump = insns[tests.Arms.back().Jump];
    e.pos_ = jump.Next + jump.Word;
    return Go(e, &insns[jump.TargetIndex]);
  }
  // The head of a case statement over an Integer variable (see JoinCaseHeads) from its
  // PUSHTYPE [in] on: the copy of the variable and the Boolean pushed, then the tests as Case
  // takes them. Where the fast path of the stack has no room for both, or a frame slot holds
  // anything but an Integer, the chain and the tests run as they do alone.
  template <Kind K>
  static const QuickInsn* CaseHead(TPSExec& e, const QuickInsn& in) {
    const QuickChain& c = in.Owner->Chains[in.Chain];
    const QuickInsn &boolean = *(&in + 2), &test = *(&in + 3);
    const TPSTypeRec *copyType = c.RegTypes[0], *flagType = boolean.A.ConstType;
    const QuickOperand& src = *c.Steps[0].Src.Operand;
    const void* at = src.Data;
    if (OneAtATime(e) || !e.stack_.CountIs(e.frameBase_ + test.B.Var) ||
        !e.stack_.FitsHere(copyType->SlotSize + flagType->SlotSize, 2) ||
        (K == Kind::Frame && !FrameInteger(e, src.Var, at)))
      return PushShort<false, K, kNoCalc>(e, in);
    const uint32_t x = LoadAs<uint32_t>(at);
    StoreAs(e.stack_.PushFitting(copyType), x);
    return TakeArm(e, test, e.stack_.PushFitting(flagType), static_cast<int32_t>(x));
  }

  // Whether the last operand of COMPARE [in] is a variable or an Integer constant.
  static bool TakesVarLast(const QuickInsn& in) {
    return in.C.OperandKind == Kind::Frame || in.C.OperandKind == Kind::Global ||
           (in.C.OperandKind == Kind::Constant && in.C.ConstType->BaseType == TPSBaseType::S32);
  }
  // Whether CompareVars may take COMPARE [in] (its destination already a variable).
  static bool TakesVars(const QuickInsn& in) {
    auto isVar = [](const QuickOperand& q) {
      return q.OperandKind == Kind::Frame || q.OperandKind == Kind::Global;
    };
    return isVar(in.B) && (isVar(in.C) || (in.C.OperandKind == Kind::Constant &&
                                           in.C.ConstType->BaseType == TPSBaseType::S32));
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
      const Operands on = GlobalAgainstConstant(c) ? Operands::GlobalConst
                          : TakesVars(c)           ? Operands::Vars
                          : PlaceOf(c.B) == Place::Item
                              ? (TakesVarLast(c) ? Operands::ItemVars : Operands::Item)
                              : Operands::Any;
      if (j.Run == CondGoto<true>) c.Run = FusedHandler<Tail::JumpIfTrue>(c.Op, on, kOrderings);
      if (j.Run == CondGoto<false>) c.Run = FusedHandler<Tail::JumpIfFalse>(c.Op, on, kOrderings);
      if (j.Run == SetFlag) c.Run = FusedHandler<Tail::SetFlag>(c.Op, on, kOrderings);
    }
  }

  template <uint8_t... Ops>
  static QuickHandler CalcHandler(uint8_t op, std::integer_sequence<uint8_t, Ops...>) {
    static constexpr QuickHandler kByOp[] = {CalcBy<Ops>...};
    return op < sizeof...(Ops) ? kByOp[op] : Calc;
  }
  template <uint8_t... Ops>
  static QuickHandler BranchHandler(const QuickInsn& compare,
                                    std::integer_sequence<uint8_t, Ops...>) {
    static constexpr QuickHandler kByOp[] = {Branch<Ops>...};
    static constexpr QuickHandler kVarsByOp[] = {Branch<Ops, true>...};
    static constexpr QuickHandler kFrameConstByOp[] = {BranchFrameConst<Ops>...};
    if (!TakesVars(compare)) return kByOp[compare.Op];
    const bool frameConst =
        compare.B.OperandKind == Kind::Frame && compare.C.OperandKind == Kind::Constant;
    return frameConst ? kFrameConstByOp[compare.Op] : kVarsByOp[compare.Op];
  }
  template <uint8_t... Ops>
  static QuickHandler CompareHandler(uint8_t op, std::integer_sequence<uint8_t, Ops...>) {
    static constexpr QuickHandler kByOp[] = {CompareBy<Ops>...};
    return op < sizeof...(Ops) ? kByOp[op] : Compare;
  }
  // The operands of a COMPARE fused with what follows it: variables and a constant (see
  // TakesVars), an element of a global array first (and then a variable or an Integer
  // constant), or any.
  enum class Operands : uint8_t { Any, Vars, Item, ItemVars, GlobalConst };
  // Whether CompareGlobalConst may take COMPARE [in].
  static bool GlobalAgainstConstant(const QuickInsn& in) {
    return in.A.OperandKind == Kind::Frame && in.B.OperandKind == Kind::Global &&
           in.B.Data != nullptr && in.B.ConstType->BaseType == TPSBaseType::S32 &&
           in.C.OperandKind == Kind::Constant && in.C.ConstType->BaseType == TPSBaseType::S32;
  }
  template <Tail With, uint8_t... Ops>
  static QuickHandler FusedHandler(uint8_t op, Operands on,
                                   std::integer_sequence<uint8_t, Ops...>) {
    static constexpr QuickHandler kByOp[] = {CompareBy<Ops, With>...};
    static constexpr QuickHandler kVarsByOp[] = {CompareVars<Ops, With>...};
    static constexpr QuickHandler kItemByOp[] = {CompareBy<Ops, With, Place::Item>...};
    static constexpr QuickHandler kItemVarsByOp[] = {CompareVars<Ops, With, true>...};
    static constexpr QuickHandler kGlobalConstByOp[] = {CompareGlobalConst<Ops, With>...};
    switch (on) {
      case Operands::GlobalConst:
        return kGlobalConstByOp[op];
      case Operands::Vars:
        return kVarsByOp[op];
      case Operands::Item:
        return kItemByOp[op];
      case Operands::ItemVars:
        return kItemVarsByOp[op];
      default:
        return kByOp[op];
    }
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

  // Arguments passed by reference come by the million: PushVarBody inline, with every fault
  // left to the byte decoder (nothing has changed when it takes over).
  template <Place A = Place::Any>
  static const QuickInsn* PushVar(TPSExec& e, const QuickInsn& in) {
    Operand var;
    if (!ResolveAt<A>(e, in.A, false, var) || var.Temp) return Generic(e, in);
    TPSPointerValue value{var.Data, var.Type, 0};
    if (IsPointer(var.Type)) {
      const auto& p = *static_cast<const TPSPointerValue*>(var.Data);
      value = TPSPointerValue{p.Address, p.Type, 0};
    }
    // Where the stack's fast path has no room, the byte decoder pushes.
    static_assert(sizeof(TPSPointerValue) <= 2 * TPSTypeRec::kSlotAlign);
    auto* slot = static_cast<TPSPointerValue*>(e.stack_.PushHere(e.pointerType_));
    if (slot == nullptr) return Generic(e, in);
    *slot = value;
    e.pos_ = in.Next;
    return Go(e, &in + 1);
  }

  template <bool WhenNonZero>
  static const QuickInsn* CondGoto(TPSExec& e, const QuickInsn& in) {
    Operand cond;
    if (!Resolve(e, in.A, true, cond)) return Generic(e, in);
    e.pos_ = in.Next;
    e.CondGotoBody(WhenNonZero, in.Word, cond);
    return Then(e, in);
  }

  // A variable of the frame or a global: where it is, with no call; false for any other
  // operand, and where Resolve would fail.
  [[gnu::always_inline]] static bool ResolvePlace(TPSExec& e, const QuickOperand& q, Operand& out) {
    switch (q.OperandKind) {
      case Kind::Global:
        return ResolveVar<Place::Global>(e, q, true, out);
      case Kind::Frame:
        return ResolveVar<Place::Frame>(e, q, true, out);
      default:
        return false;
    }
  }

  // An Integer variable (every for loop's counter) wraps inline, as the general rules wrap it;
  // anything else is left to IncDecElsewhere.
  template <int Delta>
  static const QuickInsn* IncDec(TPSExec& e, const QuickInsn& in) {
    Operand var;
    if (!ResolvePlace(e, in.A, var) || var.Type->BaseType != TPSBaseType::S32)
      return IncDecElsewhere<Delta>(e, in);
    e.pos_ = in.Next;
    StoreAs(var.Data, LoadAs<uint32_t>(var.Data) + static_cast<uint32_t>(Delta));
    return Go(e, &in + 1);
  }
  template <int Delta>
  [[gnu::noinline]] static const QuickInsn* IncDecElsewhere(TPSExec& e, const QuickInsn& in) {
    Operand var;
    if (!Resolve(e, in.A, true, var)) return Generic(e, in);
    e.pos_ = in.Next;
    e.IncDecBody(Delta, var);
    return Then(e, in);
  }

  // IncDec of a global Integer (see JoinGlobalSteps).
  template <int Delta>
  static const QuickInsn* IncDecGlobal(TPSExec& e, const QuickInsn& in) {
    StoreAs(in.A.Data, LoadAs<uint32_t>(in.A.Data) + static_cast<uint32_t>(Delta));
    e.pos_ = in.Next;
    return Go(e, &in + 1);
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
    // Outside try blocks a jump leaves none.
    if (!e.handlers_.empty() || in.TargetIndex == kNoTarget) return GotoElsewhere(e, in);
    e.pos_ = in.Next + in.Word;
    return GoTarget(e, in);
  }
  // Goto back to a loop head (the end of every for and while loop), which is a checkpoint:
  // while lines are quiet the loop runs straight on as long as the budget of hand-ons lasts
  // (handOns_), the line the head starts noted as the run loop notes it.
  static const QuickInsn* GotoBack(TPSExec& e, const QuickInsn& in) {
    if (!e.handlers_.empty()) return GotoElsewhere(e, in);
    e.pos_ = in.Next + in.Word;
    const QuickInsn& head = in.Owner->Insns[in.TargetIndex];
    if constexpr (TARVO_HANDLERS_GO_ON) {
      if (e.threadNotices_ == QuickInsn::kCheckpointNotice && e.handOns_ != 0) {
        --e.handOns_;
        if (head.LineStart) e.quietLine_ = &head;
        return head.Run(e, head);
      }
    }
    return &head;
  }
  [[gnu::noinline]] static const QuickInsn* GotoElsewhere(TPSExec& e, const QuickInsn& in) {
    e.pos_ = in.Next;
    if (e.handlers_.empty() || !e.LeaveTryByJump(in.Pos, in.Next + in.Word))
      e.Jump(static_cast<int32_t>(in.Word));
    return Then(e, in);
  }

  static const QuickInsn* FlagGoto(TPSExec& e, const QuickInsn& in) {
    e.pos_ = in.Next;
    if (e.conditionFlag_) e.Jump(static_cast<int32_t>(in.Word));
    return Then(e, in);
  }

  // Whether decoded form [q] is still current (see QuickProc::Generation).
  static bool IsCurrent(const TPSExec& e, const QuickProc& q) {
    return q.Generation == e.quickGeneration_;
  }

  // Back in the caller the run goes on after its CALL, which is a checkpoint (another
  // procedure may run now); anywhere else (a finally section, the run's end) the loop looks.
  // Where no try block is open, a caller waits that is decoded already, and the frame holds
  // nothing to release, the return is made here without a call; RetElsewhere makes the rest.
  static const QuickInsn* Ret(TPSExec& e, const QuickInsn& in) {
    if (!e.handlers_.empty() || e.frameBase_ == kNoFrame) return RetElsewhere(e, in);
    TPSStack& s = e.stack_;
    while (!s.CountIs(e.frameBase_ + 1))
      if (!s.PopPlain()) return RetElsewhere(e, in);
    const auto& ret = *static_cast<const TPSReturnAddress*>(s.Top().SlotData);
    // The instruction after the CALL, which is a checkpoint, in a decoded form still current.
    const QuickInsn* next = ret.Resume;
    if (next == nullptr || next->Pos != ret.Position || !IsCurrent(e, *next->Owner))
      return RetElsewhere(e, in);
    const uint32_t frameBase = ret.FrameBase;
    if (next->Run == Pops) {
      if (ret.Packed != 0) return ReturnToPops<true>(e, in, *next, frameBase, ret.Packed);
      return RetToPops(e, in, *next, frameBase);
    }
    return ReturnTo(e, in, *next, frameBase);
  }
  // The return from [in] to [next] in the caller, whose frame starts at [frameBase]; the
  // return address, on top, needs only dropping.
  [[gnu::always_inline]] static const QuickInsn* ReturnTo(TPSExec& e, const QuickInsn& in,
                                                          const QuickInsn& next,
                                                          uint32_t frameBase) {
    if (!e.stack_.DropTop()) return RetElsewhere(e, in);
    e.SwitchTo(*next.Owner);
    e.pos_ = next.Pos;
    e.frameBase_ = frameBase;
    return GoInto(e, &next);
  }
  // ReturnTo for a return to the POPs of the arguments after the call: where they would run
  // straight on, they are popped with the return address, the stack's tops written once.
  // With [Packed], a joined call site pushed what they pop, [bytes] of it, together with
  // the return address (see QuickInsn::Packed): slots that were never popped since, so
  // only where they lie and the Pointer's copy need a look.
  template <bool Packed>
  [[gnu::always_inline]] static const QuickInsn* ReturnToPops(TPSExec& e, const QuickInsn& in,
                                                              const QuickInsn& next,
                                                              uint32_t frameBase, uint32_t bytes) {
    if (next.Notice >= e.threadNotices_ || OneAtATime(e)) return ReturnTo(e, in, next, frameBase);
    if (Packed ? !e.stack_.DropTopAndPacked(next.Word, bytes)
               : !e.stack_.DropTopAndPopPlain(next.Word))
      return ReturnTo(e, in, next, frameBase);
    e.SwitchTo(*next.Owner);
    e.frameBase_ = frameBase;
    NoteEntry(e, next);
    const QuickInsn* after = &next + next.Word;
    e.pos_ = (after - 1)->Next;
    return Go(e, after);
  }
  // ReturnToPops where the site is not known, out of line, so that Ret keeps no registers
  // of its own for the look at each slot.
  [[gnu::noinline]] static const QuickInsn* RetToPops(TPSExec& e, const QuickInsn& in,
                                                      const QuickInsn& next, uint32_t frameBase) {
    return ReturnToPops<false>(e, in, next, frameBase, 0);
  }
  [[gnu::noinline]] static const QuickInsn* RetElsewhere(TPSExec& e, const QuickInsn& in) {
    e.pos_ = in.Next;
    e.DoRet();
    if (e.status_ != TPSStatus::Running || e.curProc_ == nullptr) return nullptr;
    const QuickInsn* next = e.LocateInsn();
    return next->Checkpoint ? next : nullptr;
  }

  // A call into the host may change how the run is stepped: the run loop looks again after
  // it, as after every change of procedure.
  // A call into the script goes on with the callee's first instruction, which is a
  // checkpoint (another procedure may run now). A call through an instruction that has
  // entered its procedure before (Callee), with room for the return address, is made here
  // without a call; CallElsewhere makes the rest.
  static const QuickInsn* Call(TPSExec& e, const QuickInsn& in) {
    const QuickProc* callee = in.Callee;
    if (callee == nullptr || !IsCurrent(e, *callee)) return CallElsewhere(e, in);
    void* ret = e.stack_.PushHere(e.returnAddressType_);
    if (ret == nullptr) return CallElsewhere(e, in);
    return Enter(e, in, *callee, ret, 0, e.stack_.Count() - 1);
  }
  // The call of [callee] by CALL [in], its return address pushed at [ret], slot [frameBase];
  // [packed] as TPSReturnAddress::Packed.
  [[gnu::always_inline]] static const QuickInsn* Enter(TPSExec& e, const QuickInsn& in,
                                                       const QuickProc& callee, void* ret,
                                                       uint32_t packed, uint32_t frameBase) {
    *static_cast<TPSReturnAddress*>(ret) =
        TPSReturnAddress{e.curProc_, in.Next, e.frameBase_, &in + 1, packed};
    e.frameBase_ = frameBase;
    e.SwitchTo(callee);
    e.pos_ = 0;
    // Recursion passes no loop head: the run loop gets the calls back now and then (see
    // handOns_).
    if (e.handOns_ == 0) return callee.Entry;
    --e.handOns_;
    return GoInto(e, callee.Entry);
  }
  // Where the call enters a procedure of the script, the instruction keeps its decoded form.
  [[gnu::noinline]] static const QuickInsn* CallElsewhere(TPSExec& e, const QuickInsn& in) {
    e.pos_ = in.Next;
    if (!e.CallProc(in.Word)) return nullptr;
    const QuickInsn* first = e.LocateInsn();
    // The form just entered, which is current (only current forms are kept); none where the
    // procedure has no code.
    if (e.curQuick_ != nullptr) in.Callee = e.curQuick_;
    return first;
  }

  static const QuickInsn* CallVar(TPSExec& e, const QuickInsn& in) {
    Operand var;
    if (!Resolve(e, in.A, true, var)) return Generic(e, in);
    e.pos_ = in.Next;
    e.CallVarBody(var);
    return nullptr;
  }

  // Temporaries and locals come and go by the million: the stack's push and pop are
  // compiled into these two.
  // Most temporaries are numbers, Booleans and Pointers, pushed with no call. Handlers that
  // decline fall back on this one with a jump, which keeps their own paths short.
  [[gnu::noinline]] static const QuickInsn* PushType(TPSExec& e, const QuickInsn& in) {
    if (in.A.ConstType->SlotSize > 2 * TPSTypeRec::kSlotAlign ||
        e.stack_.PushHere(in.A.ConstType) == nullptr)
      return PushTypeElsewhere(e, in);
    e.pos_ = in.Next;
    return Go(e, &in + 1);
  }
  [[gnu::noinline, gnu::flatten]] static const QuickInsn* PushTypeElsewhere(TPSExec& e,
                                                                            const QuickInsn& in) {
    e.pos_ = in.Next;
    if (e.stack_.Push(in.A.ConstType) == nullptr) {
      e.Fail(TIFException::erOutOfStackRange);
      return nullptr;
    }
    return Go(e, &in + 1);
  }

  // A chain's step on its resolved operands, as the ASSIGN, CALC and SETPOINTER handlers'
  // inline paths do it; false, with nothing changed, where they would take the general rules.
  [[gnu::always_inline]] static bool ChainStep(const QuickChainStep& s, const Operand& dest,
                                               const Operand& src) {
    const TPSBaseType d = dest.Type->BaseType, t = src.Type->BaseType;
    switch (s.StepKind) {
      case QuickChainStep::Kind::Assign:
        if (d == t && IsPlainCopyKind(d)) {
          CopyPlain(dest.Data, src.Data, dest.Type->NativeSize);
          return true;
        }
        return (d == TPSBaseType::Double || d == TPSBaseType::Extended) &&
               AssignRealFast(dest.Data, d, src.Data, t);
      case QuickChainStep::Kind::Calc:
        if (d == TPSBaseType::S32 && t == TPSBaseType::S32)
          return CalcS32Fast(dest.Data, LoadAs<uint32_t>(src.Data), s.Op);
        if (s.Op > static_cast<uint8_t>(CalcOp::Div)) return false;
        if (d == TPSBaseType::Double) return CalcDoubleFast(dest.Data, src.Data, t, s.Op);
        if (d == TPSBaseType::Extended) return CalcExtendedFast(dest.Data, src.Data, t, s.Op);
        return false;
      case QuickChainStep::Kind::SetPointer:
        return d == TPSBaseType::Pointer && PointTo(dest, src);
    }
    return false;
  }

  // Points Pointer register [dest] (which never owns a copy) at [src], or where [src] is a
  // Pointer at what it points to; false for a constant.
  [[gnu::always_inline]] static bool PointTo(const Operand& dest, const Operand& src) {
    if (src.Temp) return false;
    TPSPointerValue to{src.Data, src.Type, 0};
    if (IsPointer(src.Type)) {
      const auto& via = *static_cast<const TPSPointerValue*>(src.Data);
      to = via.Address != nullptr ? TPSPointerValue{via.Address, via.Type, 0} : TPSPointerValue{};
    }
    *static_cast<TPSPointerValue*>(dest.Data) = to;
    return true;
  }

  static_assert(sizeof(TPSPointerValue) <= sizeof(QuickReg) &&
                sizeof(long double) <= sizeof(QuickReg));
  static_assert(sizeof(TPSExec::chainRegs_) == QuickChain::kMaxRegs * sizeof(QuickReg) &&
                alignof(QuickReg) <= 16);
  static QuickReg* ChainRegisters(TPSExec& e) { return reinterpret_cast<QuickReg*>(e.chainRegs_); }

  // Resolves one side of a chain's step, as Resolve does an operand.
  [[gnu::always_inline]] static bool ChainResolve(TPSExec& e, const QuickChain& c,
                                                  const QuickChainOperand& o, QuickReg* regs,
                                                  bool deref, Operand& out) {
    constexpr uint8_t kNone = QuickChainOperand::kNone;
    if (o.Reg != kNone) {
      out = {regs[o.Reg].Bytes, c.RegTypes[o.Reg], false};
      return !deref || !IsPointer(out.Type) || Follow(out);
    }
    if (o.Base == kNone && o.Index == kNone) return Resolve(e, *o.Operand, deref, out);
    // A field of the record a Pointer register points to (p^.x, a[i].x) comes first.
    if (o.Index == kNone && o.Operand->OperandKind == Kind::Element &&
        IsPointer(c.RegTypes[o.Base])) {
      Operand base{regs[o.Base].Bytes, c.RegTypes[o.Base], false};
      if (Follow(base) && base.Type->BaseType == TPSBaseType::Record) {
        const auto* rec = static_cast<const TPSTypeRec_Record*>(base.Type);
        const uint32_t field = o.Operand->Sub;
        if (field < rec->Fields.size()) {
          out = {static_cast<char*>(base.Data) + rec->NativeOffsets[field], rec->Fields[field],
                 false};
          return !deref || !IsPointer(out.Type) || Follow(out);
        }
      }
    }
    return ChainElement(e, c, o, regs, deref, out);
  }

  // A field or element through a register, or indexed by one.
  [[gnu::noinline]] static bool ChainElement(TPSExec& e, const QuickChain& c,
                                             const QuickChainOperand& o, QuickReg* regs, bool deref,
                                             Operand& out) {
    constexpr uint8_t kNone = QuickChainOperand::kNone;
    // Register [r], or else variable [var] (as operands write it).
    auto valueOf = [&](uint8_t r, uint32_t var, Operand& v) {
      const TPSSlot* slot;
      if (r != kNone)
        v = {regs[r].Bytes, c.RegTypes[r], false};
      else if (Slot(e, var, slot))
        v = {slot->SlotData, slot->SlotType, false};
      else
        return false;
      return true;
    };
    Operand base, i;
    uint32_t index = o.Operand->Sub;
    if (!valueOf(o.Base, o.Operand->Var, base) ||
        (o.Operand->OperandKind != Kind::Element &&
         (!valueOf(o.Index, o.Operand->Sub, i) || !IndexValue(i, index))))
      return false;
    return SelectElement(base, index, deref, out);
  }

  // Whether a chain may run as one step here: nobody steps instruction by instruction, the
  // first temporary would take the slot the chain names, and all of them would fit.
  static bool ChainFits(const TPSExec& e, const QuickChain& c) {
    return !OneAtATime(e) && e.stack_.CountIs(e.frameBase_ + c.Base) && e.stack_.Fits(c.Peak);
  }

  // An Integer comparison decided in one step, from the PUSHTYPE of its Boolean temporary
  // to the FLAGGOTO on it (see JoinBranches); anything else runs one by one from the
  // PUSHTYPE.
  // With [Vars], the compared operands are variables or (the second) an Integer constant
  // (see TakesVars).
  template <uint8_t Op, bool Vars = false>
  static const QuickInsn* Branch(TPSExec& e, const QuickInsn& in) {
    const QuickInsn& compare = *(&in + 1);
    const QuickInsn& flag = *(&in + 2);
    const QuickInsn& jump = *(&in + 4);
    Operand a, b;
    if (OneAtATime(e) || !e.stack_.CountIs(e.frameBase_ + compare.A.Var) ||
        !e.stack_.Fits(TPSStack::SlotCost(in.A.ConstType)))
      return PushType(e, in);
    if constexpr (Vars) {
      // Parameters by reference are Pointers to the Integers.
      if (!VarValue(e, compare.B, a) || (IsPointer(a.Type) && !Follow(a))) return PushType(e, in);
      if (compare.C.OperandKind == Kind::Constant)
        b = {const_cast<unsigned char*>(compare.C.Value), compare.C.ConstType, true};
      else if (!VarValue(e, compare.C, b) || (IsPointer(b.Type) && !Follow(b)))
        return PushType(e, in);
    } else if (!Resolve(e, compare.B, true, a) || !Resolve(e, compare.C, true, b)) {
      return PushType(e, in);
    }
    if (a.Type->BaseType != TPSBaseType::S32 || b.Type->BaseType != TPSBaseType::S32)
      return PushType(e, in);
    const bool r = CompareS32(Op, LoadAs<int32_t>(a.Data), LoadAs<int32_t>(b.Data));
    return FlagJump(e, jump, r != (flag.Op != 0));
  }

  // Branch for a frame slot against an Integer constant (if n < 2): the slot taken straight
  // where it holds an Integer, anything else left to Branch.
  template <uint8_t Op>
  static const QuickInsn* BranchFrameConst(TPSExec& e, const QuickInsn& in) {
    const QuickInsn &compare = *(&in + 1), &flag = *(&in + 2), &jump = *(&in + 4);
    const void* at;
    if (OneAtATime(e) || !e.stack_.CountIs(e.frameBase_ + compare.A.Var) ||
        !e.stack_.Fits(TPSStack::SlotCost(in.A.ConstType)) || !FrameInteger(e, compare.B.Var, at))
      return Branch<Op, true>(e, in);
    const bool r = CompareS32(Op, LoadAs<int32_t>(at), LoadAs<int32_t>(compare.C.Value));
    return FlagJump(e, jump, r != (flag.Op != 0));
  }

  // The end of an if-test: the condition flag set to [flag] and FLAGGOTO [jump] taken on it.
  [[gnu::always_inline]] static const QuickInsn* FlagJump(TPSExec& e, const QuickInsn& jump,
                                                          bool flag) {
    e.conditionFlag_ = flag;
    e.pos_ = jump.Next;
    if (!flag) return Go(e, &jump + 1);
    e.Jump(static_cast<int32_t>(jump.Word));
    return GoTarget(e, jump);
  }

  // Pushes registers [list] (bottom first) as the temporaries they stand for, with their
  // values. The stack has room: ChainFits counted every temporary.
  static void PushRegisters(TPSExec& e, const QuickChain& c, const std::vector<uint8_t>& list,
                            const QuickReg* regs) {
    for (uint8_t r : list) {
      const TPSTypeRec* type = c.RegTypes[r];
      void* slot = e.stack_.Push(type);
      // Pointers (every argument by reference) by their fixed size, without a library call.
      if (type->BaseType == TPSBaseType::Pointer)
        std::memcpy(slot, regs[r].Bytes, sizeof(TPSPointerValue));
      else
        CopyPlain(slot, regs[r].Bytes, type->NativeSize);
    }
  }

  // Where the inline path of the store declines (a variable of another kind), the store runs
  // by the instruction's own body, with the temporaries live there on the stack as the
  // instructions one by one leave them, so a fault unwinds them as it would; the POPs after
  // the store then take them off again.
  static const QuickInsn* StoreByBody(TPSExec& e, const QuickChain& c, const QuickChainStep& s,
                                      QuickReg* regs) {
    const QuickInsn& in = *c.Start;
    Operand dest, src;
    if (!ChainResolve(e, c, s.Dest, regs, true, dest) ||
        !ChainResolve(e, c, s.Src, regs, true, src))
      return PushType(e, in);
    PushRegisters(e, c, c.LiveAtStore, regs);
    const QuickInsn& store = in.Owner->Insns[c.Store];
    e.pos_ = store.Next;
    if (s.StepKind == QuickChainStep::Kind::Calc)
      e.CalcBody(s.Op, dest, src);
    else
      e.AssignBody(dest, src);
    if (e.status_ != TPSStatus::Running || e.curQuick_ != in.Owner || e.pos_ != store.Next)
      return nullptr;
    e.stack_.PopTo(e.stack_.Count() -
                   static_cast<uint32_t>(c.LiveAtStore.size() - c.Remain.size()));
    // Handed to the run loop: the operands above are still in use here (see Go).
    return ChainNext(e, c);
  }

  // The instruction after chain [c], its position made the current one; AfterChain goes on
  // with it.
  static const QuickInsn* ChainNext(TPSExec& e, const QuickChain& c) {
    const QuickInsn& last = *(c.Start + c.Span);
    e.pos_ = last.Next;
    return &last + 1;
  }
  static const QuickInsn* AfterChain(TPSExec& e, const QuickChain& c) {
    return Go(e, ChainNext(e, c));
  }

  // ---- the steps of chains ----

  // The operator of a typed step: a CALC operator, or this for an assignment.
  static constexpr int kAssignStep = -1;

  // dest := src, or dest := dest <Op> src, for the kinds D and S: as the ASSIGN and CALC
  // handlers' inline paths compute them, and false, with nothing changed, where those would
  // take the general rules (real arithmetic only has the four operators).
  template <TPSBaseType D, TPSBaseType S, int Op>
  [[gnu::always_inline]] static bool TypedStep(void* dest, const void* src) {
    constexpr bool kReal = D == TPSBaseType::Double || D == TPSBaseType::Extended;
    if constexpr (D == TPSBaseType::S32 && S == TPSBaseType::S32) {
      if constexpr (Op == kAssignStep) {
        CopyPlain(dest, src, sizeof(int32_t));
        return true;
      } else {
        return CalcS32Fast(dest, LoadAs<uint32_t>(src), Op);
      }
    } else if constexpr (!kReal || Op > static_cast<int>(CalcOp::Div)) {
      return false;
    } else if constexpr (Op == kAssignStep && D == S) {
      CopyPlain(dest, src, D == TPSBaseType::Double ? sizeof(double) : sizeof(long double));
      return true;
    } else if constexpr (Op == kAssignStep) {
      return AssignRealFast(dest, D, src, S);
    } else if constexpr (D == TPSBaseType::Double) {
      return CalcDoubleFast(dest, src, S, Op);
    } else {
      return CalcExtendedFast(dest, src, S, Op);
    }
  }

  // TypedStep for a source whose kind is known only now.
  template <TPSBaseType D, int Op>
  [[gnu::always_inline]] static bool StepFrom(void* dest, const Operand& src) {
    switch (src.Type->BaseType) {
      case TPSBaseType::S32:
        return TypedStep<D, TPSBaseType::S32, Op>(dest, src.Data);
      case TPSBaseType::Double:
        return TypedStep<D, TPSBaseType::Double, Op>(dest, src.Data);
      case TPSBaseType::Extended:
        return TypedStep<D, TPSBaseType::Extended, Op>(dest, src.Data);
      default:
        return false;
    }
  }

  // The step routines of a number register, by where the source is: a number register, a
  // number constant or a global (their kinds known when decoding), or any other side: an
  // operand outside the chain, a Pointer register, a field or element through one.
  template <TPSBaseType D, TPSBaseType S, int Op>
  static bool FromRegister(TPSExec&, const QuickChain&, const QuickChainStep& s, QuickReg* regs) {
    return TypedStep<D, S, Op>(regs[s.Dest.Reg].Bytes, regs[s.Src.Reg].Bytes);
  }
  template <TPSBaseType D, TPSBaseType S, int Op>
  static bool FromConstant(TPSExec&, const QuickChain&, const QuickChainStep& s, QuickReg* regs) {
    return TypedStep<D, S, Op>(regs[s.Dest.Reg].Bytes, s.Src.Operand->Value);
  }
  // The field at FieldAt of the record a Pointer register points to.
  static void* FieldOf(const QuickChainOperand& o, QuickReg* regs) {
    return static_cast<char*>(LoadAs<TPSPointerValue>(regs[o.Base].Bytes).Address) + o.FieldAt;
  }
  template <TPSBaseType D, TPSBaseType S, int Op>
  static bool FromField(TPSExec&, const QuickChain&, const QuickChainStep& s, QuickReg* regs) {
    return TypedStep<D, S, Op>(regs[s.Dest.Reg].Bytes, FieldOf(s.Src, regs));
  }
  // An Extended constant in its two parts (ConstNear, ConstFar).
  template <TPSBaseType D, int Op>
  static bool FromSplitConstant(TPSExec&, const QuickChain&, const QuickChainStep& s,
                                QuickReg* regs) {
    return SplitConstantStep<D, Op>(regs[s.Dest.Reg].Bytes, s);
  }
  template <TPSBaseType D, int Op>
  [[gnu::always_inline]] static bool SplitConstantStep(void* dest, const QuickChainStep& s) {
    const long double c = s.ConstNear + static_cast<long double>(s.ConstFar);
    if constexpr (D == TPSBaseType::Double && Op == kAssignStep)
      StoreAs(dest, s.ConstNear);
    else if constexpr (D == TPSBaseType::Extended && Op == kAssignStep)
      StoreAs(dest, c);
    else if constexpr (D == TPSBaseType::Double && Op <= static_cast<int>(CalcOp::Div))
      return StoreWideDouble(dest, Arithmetic<long double>(LoadAs<double>(dest), c, Op));
    else if constexpr (D == TPSBaseType::Extended && Op <= static_cast<int>(CalcOp::Div))
      return CalcExtendedBy(dest, c, Op);
    else
      return false;
    return true;
  }
  template <TPSBaseType D, TPSBaseType S, int Op>
  static bool FromGlobal(TPSExec&, const QuickChain&, const QuickChainStep& s, QuickReg* regs) {
    return TypedStep<D, S, Op>(regs[s.Dest.Reg].Bytes, s.Src.Operand->Data);
  }
  // A frame slot mostly holds a value of the register's own kind, taken straight.
  template <TPSBaseType D, int Op>
  static bool FromFrame(TPSExec& e, const QuickChain&, const QuickChainStep& s, QuickReg* regs) {
    return FrameStep<D, Op>(e, s, regs[s.Dest.Reg].Bytes);
  }
  template <TPSBaseType D, int Op>
  [[gnu::always_inline]] static bool FrameStep(TPSExec& e, const QuickChainStep& s, void* dest) {
    const TPSSlot* slot;
    if (!FrameSlot(e, s.Src.Operand->Var, slot)) return false;
    if (slot->SlotType->BaseType == D) return TypedStep<D, D, Op>(dest, slot->SlotData);
    Operand src{slot->SlotData, slot->SlotType, false};
    return (!IsPointer(src.Type) || Follow(src)) && StepFrom<D, Op>(dest, src);
  }
  template <TPSBaseType D, int Op>
  static bool FromOperand(TPSExec& e, const QuickChain&, const QuickChainStep& s, QuickReg* regs) {
    return OperandStep<D, Op>(e, s, regs[s.Dest.Reg].Bytes);
  }
  template <TPSBaseType D, int Op>
  [[gnu::always_inline]] static bool OperandStep(TPSExec& e, const QuickChainStep& s, void* dest) {
    Operand src;
    return Resolve(e, *s.Src.Operand, true, src) && StepFrom<D, Op>(dest, src);
  }
  template <TPSBaseType D, int Op>
  static bool FromSide(TPSExec& e, const QuickChain& c, const QuickChainStep& s, QuickReg* regs) {
    Operand src;
    return ChainResolve(e, c, s.Src, regs, true, src) &&
           StepFrom<D, Op>(regs[s.Dest.Reg].Bytes, src);
  }
  // ASSIGN and CALC of a global number variable, or of a number element of a global dynamic
  // array indexed by an Integer, from a number constant or global outside chains (see
  // JoinGlobalSteps): the kinds of both, and the places of all but the element, are known
  // when decoding. Where the element or the inline path declines, the general handler takes
  // the instruction.
  template <TPSBaseType D, TPSBaseType S, int Op, bool ToItem, bool FromConstant>
  static const QuickInsn* GlobalStep(TPSExec& e, const QuickInsn& in) {
    void* dest = in.A.Data;
    Operand item;
    if constexpr (ToItem) {
      if (!GlobalArrayItem(e, in.A, item)) return GlobalStepDeclined<Op>(e, in);
      dest = item.Data;
    }
    if (!TypedStep<D, S, Op>(dest, FromConstant ? in.B.Value : in.B.Data))
      return GlobalStepDeclined<Op>(e, in);
    e.pos_ = in.Next;
    return Go(e, &in + 1);
  }
  template <int Op>
  static const QuickInsn* GlobalStepDeclined(TPSExec& e, const QuickInsn& in) {
    return Op == kAssignStep ? Assign(e, in) : Calc(e, in);
  }
  // The store of a number register into a global number variable, whose kind is known when
  // decoding.
  template <TPSBaseType D, TPSBaseType S, int Op>
  static bool StoreGlobal(TPSExec&, const QuickChain&, const QuickChainStep& s, QuickReg* regs) {
    return TypedStep<D, S, Op>(s.Dest.Operand->Data, regs[s.Src.Reg].Bytes);
  }
  // The store of a number register into a field at FieldAt, whose kind is known when
  // decoding.
  template <TPSBaseType D, TPSBaseType S, int Op>
  static bool StoreField(TPSExec&, const QuickChain&, const QuickChainStep& s, QuickReg* regs) {
    return TypedStep<D, S, Op>(FieldOf(s.Dest, regs), regs[s.Src.Reg].Bytes);
  }
  // The store: a number register into a variable outside the chain ([Plain]), or into any
  // other side, whose kind is known only now.
  template <TPSBaseType S, int Op, bool Plain>
  static bool StoreRegister(TPSExec& e, const QuickChain& c, const QuickChainStep& s,
                            QuickReg* regs) {
    Operand dest;
    if (Plain ? !Resolve(e, *s.Dest.Operand, true, dest)
              : !ChainResolve(e, c, s.Dest, regs, true, dest))
      return false;
    return StoreTo<S, Op>(dest, regs[s.Src.Reg].Bytes);
  }
  // The store of a number of kind S at [src] into [dest], whose kind is known only now.
  template <TPSBaseType S, int Op>
  [[gnu::always_inline]] static bool StoreTo(const Operand& dest, const void* src) {
    switch (dest.Type->BaseType) {
      case TPSBaseType::S32:
        return TypedStep<TPSBaseType::S32, S, Op>(dest.Data, src);
      case TPSBaseType::Double:
        return TypedStep<TPSBaseType::Double, S, Op>(dest.Data, src);
      case TPSBaseType::Extended:
        return TypedStep<TPSBaseType::Extended, S, Op>(dest.Data, src);
      case TPSBaseType::S64:
        // An Integer handed to an Int64 (every IntToStr argument): widened, as the general
        // rules widen it.
        if constexpr (S == TPSBaseType::S32 && Op == kAssignStep) {
          StoreAs(dest.Data, int64_t{LoadAs<int32_t>(src)});
          return true;
        }
        return false;
      default:
        return false;
    }
  }
  // SETPOINTER of a Pointer register to an element of a global dynamic array indexed by an
  // Integer (the operand kinds made for them).
  static bool PointAtGlobalItem(TPSExec& e, const QuickChain&, const QuickChainStep& s,
                                QuickReg* regs) {
    Operand item;
    return GlobalArrayItem(e, *s.Src.Operand, item) &&
           PointTo({regs[s.Dest.Reg].Bytes, nullptr, false}, item);
  }
  // A Pointer to a global variable of the decoded form, owning no copy.
  static TPSPointerValue PointerTo(const QuickOperand& global) {
    return {global.Data, global.ConstType, 0};
  }
  // SETPOINTER of a Pointer register to a global variable that is no Pointer (a global
  // passed by reference), whose place and type are known when decoding.
  static bool PointAtGlobal(TPSExec&, const QuickChain&, const QuickChainStep& s, QuickReg* regs) {
    const QuickOperand& global = *s.Src.Operand;
    StoreAs(regs[s.Dest.Reg].Bytes, PointerTo(global));
    return true;
  }
  // SETPOINTER of a Pointer register to a variable, field or element outside the chain.
  static bool SetPointerStep(TPSExec& e, const QuickChain&, const QuickChainStep& s,
                             QuickReg* regs) {
    Operand src;
    if (!Resolve(e, *s.Src.Operand, false, src)) return false;
    const Operand dest{regs[s.Dest.Reg].Bytes, nullptr, false};
    return PointTo(dest, src);
  }
  // Any step: both sides resolved, then the inline path the instruction's own handler would
  // run.
  static bool GeneralStep(TPSExec& e, const QuickChain& c, const QuickChainStep& s,
                          QuickReg* regs) {
    // SETPOINTER takes both sides as they are; the others go through Pointers.
    const bool deref = s.StepKind != QuickChainStep::Kind::SetPointer;
    Operand dest, src;
    return ChainResolve(e, c, s.Dest, regs, deref, dest) &&
           ChainResolve(e, c, s.Src, regs, deref, src) && ChainStep(s, dest, src);
  }

  // A step's routine: its own work ([Body]), then the next step's routine. The steps of a
  // chain, and its end, call each other in turn, each call the routine's last act (so the
  // stack does not grow and the chain's handler need not wait for them), instead of a loop
  // calling each. A Body that does the work of [Covers] steps from [s] on (see
  // JoinDoubleSteps) goes on with the step after them.
  using StepBody = bool (*)(TPSExec&, const QuickChain&, const QuickChainStep&, QuickReg*);
  template <StepBody Body, size_t Covers = 1>
  static const QuickInsn* Threaded(TPSExec& e, const QuickChain& c, const QuickChainStep& s,
                                   QuickReg* regs) {
    if (!Body(e, c, s, regs)) return Declined(e, c, s, regs);
    const QuickChainStep& next = *(&s + Covers);
    return next.Run(e, c, next, regs);
  }
  // A Double register given a global Double (step [s]) and then worked on by operator [Op]
  // with a split Extended constant or a global Double (the step after it, which stores
  // nothing): `x * 0.001` and `d * d` compile to such pairs. The two steps compute what they
  // compute one after the other, the value passing between them in the FPU or a register
  // instead of through the register's memory; where the second would decline, so does the
  // pair, nothing having changed outside the chain's registers.
  template <int Op, bool ConstSecond>
  static bool GlobalDoubleThen(TPSExec&, const QuickChain&, const QuickChainStep& s,
                               QuickReg* regs) {
    return GlobalDoubleThenStep<Op, ConstSecond>(s, regs[s.Dest.Reg].Bytes);
  }
  template <int Op, bool ConstSecond>
  [[gnu::always_inline]] static bool GlobalDoubleThenStep(const QuickChainStep& s, void* dest) {
    const QuickChainStep& t = *(&s + 1);
    const double g = LoadAs<double>(s.Src.Operand->Data);
    if constexpr (ConstSecond) {
      const long double c = t.ConstNear + static_cast<long double>(t.ConstFar);
      return StoreWideDouble(dest, Arithmetic<long double>(g, c, Op));
    } else {
      return StoreFiniteDouble(dest, Arithmetic(g, LoadAs<double>(t.Src.Operand->Data), Op));
    }
  }
  static void JoinDoubleSteps(QuickChain& c);
  // Calls [f] with std::integral_constant<int, Op> for each operator real arithmetic has, and
  // with kAssignStep first where [Assign].
  template <bool Assign, class F>
  static void ForRealOps(F&& f) {
    constexpr int kFirst = Assign ? kAssignStep : 0;
    [&]<int... Ops>(std::integer_sequence<int, Ops...>) {
      (f(std::integral_constant<int, Ops + kFirst>()), ...);
    }
    (std::make_integer_sequence<int, static_cast<int>(CalcOp::Div) + 1 - kFirst>());
  }
  static QuickChainStep* SplitConstantGiven(QuickChain& c, const QuickChainStep& s);
  // An Extended register worked on by a Double register (step [s]), then stored into a
  // global Double by the chain's last step, which reads it (sum := sum + 1.0 / (d * d)):
  // the two compute what they compute one after the other, the Extended passing to the store
  // in the FPU instead of through the register's 10 bytes, which the FPU stores and loads
  // slowly. Where either would decline, the pair does, nothing stored, and the chain runs
  // one by one from its PUSHTYPE. (No register is read after the store.)
  // [FromConstant]: the Extended register holds the split constant an earlier step gave it
  // (1.0 / (d * d)), which this step has in its own ConstNear and ConstFar, and that step
  // is skipped (see JoinDoubleSteps): the FPU loads the constant's parts far faster than
  // the 10 bytes just stored.
  template <int Op, int Op2, bool FromConstant = false>
  static bool ExtendedThenStore(TPSExec&, const QuickChain&, const QuickChainStep& s,
                                QuickReg* regs) {
    const QuickChainStep& t = *(&s + 1);
    const long double left = FromConstant ? s.ConstNear + static_cast<long double>(s.ConstFar)
                                          : LoadAs<long double>(regs[s.Dest.Reg].Bytes);
    const long double r = Arithmetic<long double>(
        left, static_cast<long double>(LoadAs<double>(regs[s.Src.Reg].Bytes)), Op);
    if (!IsFiniteExtended(r)) return false;
    return TypedStep<TPSBaseType::Double, TPSBaseType::Extended, Op2>(t.Dest.Operand->Data, &r);
  }

  // A step whose work a later one does (see ExtendedThenStore).
  static const QuickInsn* Skip(TPSExec& e, const QuickChain& c, const QuickChainStep& s,
                               QuickReg* regs) {
    const QuickChainStep& next = *(&s + 1);
    return next.Run(e, c, next, regs);
  }

  // Where step [s] leaves its work to the general rules: a store runs by the instruction's
  // own body, and anything before it one by one from the PUSHTYPE, nothing having changed.
  [[gnu::noinline]] static const QuickInsn* Declined(TPSExec& e, const QuickChain& c,
                                                     const QuickChainStep& s, QuickReg* regs) {
    return s.Stores ? StoreByBody(e, c, s, regs) : PushType(e, *c.Start);
  }

  // The ends of a chain's steps: for a chain that leaves temporaries pushed (PushEnd), one
  // that leaves none and reads no register before writing it (StoreEnd), one that a test
  // ends (TestEnd).
  static const QuickInsn* PushEnd(TPSExec& e, const QuickChain& c, const QuickChainStep&,
                                  QuickReg* regs) {
    PushRegisters(e, c, c.Remain, regs);
    return AfterChain(e, c);
  }
  static const QuickInsn* StoreEnd(TPSExec& e, const QuickChain& c, const QuickChainStep&,
                                   QuickReg*) {
    return AfterChain(e, c);
  }
  // The comparison of two Integers sets the condition flag and the jump is taken here, the
  // temporaries never pushed; other operands run one by one from the PUSHTYPE, nothing
  // having changed.
  static const QuickInsn* TestEnd(TPSExec& e, const QuickChain& c, const QuickChainStep&,
                                  QuickReg* regs) {
    const QuickInsn& in = *c.Start;
    Operand a, b;
    if (!ChainResolve(e, c, c.Left, regs, true, a) || !ChainResolve(e, c, c.Right, regs, true, b) ||
        a.Type->BaseType != TPSBaseType::S32 || b.Type->BaseType != TPSBaseType::S32)
      return PushType(e, in);
    return FlagJump(
        e, *(c.Start + c.Span),
        c.FlagNot != CompareS32(c.CompareOp, LoadAs<int32_t>(a.Data), LoadAs<int32_t>(b.Data)));
  }
  // TestEnd for an Integer field at FieldAt against an Integer constant (if a[i].x < 0).
  static const QuickInsn* TestFieldEnd(TPSExec& e, const QuickChain& c, const QuickChainStep&,
                                       QuickReg* regs) {
    return FlagJump(e, *(c.Start + c.Span),
                    c.FlagNot != CompareS32(c.CompareOp, LoadAs<int32_t>(FieldOf(c.Left, regs)),
                                            LoadAs<int32_t>(c.Right.Operand->Value)));
  }
  static bool IsStepsEnd(QuickStepRun run) {
    return run == PushEnd || run == StoreEnd || run == TestEnd || run == TestFieldEnd;
  }

  // The routines of step [s]: Run, one for its kinds where the kinds of its register and of
  // its source are known now, the general one otherwise; RunDoubles, where it has one (see
  // DoublesStep).
  static void SetStepRoutines(QuickChainStep& s) {
    constexpr uint8_t kNone = QuickChainOperand::kNone;
    s.Run = Threaded<GeneralStep>;
    s.RunDoubles = nullptr;
    if (s.StepKind == QuickChainStep::Kind::SetPointer) {
      if (s.Src.Reg != kNone || s.Src.Base != kNone || s.Src.Index != kNone) return;
      const QuickOperand& src = *s.Src.Operand;
      if (src.OperandKind == Kind::Global && src.Data != nullptr && !IsPointer(src.ConstType))
        s.Run = Threaded<PointAtGlobal>;
      else
        s.Run = src.OperandKind >= Kind::GlobalArrayByGlobal ? Threaded<PointAtGlobalItem>
                                                             : Threaded<SetPointerStep>;
      return;
    }
    if (s.StepKind == QuickChainStep::Kind::Calc && s.Op >= kCalcOpWords.size()) return;
    const int op = s.StepKind == QuickChainStep::Kind::Assign ? kAssignStep : s.Op;
    const bool numberSource = s.Src.Reg != kNone && IsNumberRegister(s.Src.RegBase);
    const bool numberDest = s.Dest.Reg != kNone && IsNumberRegister(s.Dest.RegBase);
    const QuickOperand& src = *s.Src.Operand;
    const TPSBaseType d = s.Dest.RegBase;
    // Form F for the kinds [dk] and [sk] (see StepRoutine).
    auto pick = [&](auto form, TPSBaseType dk, TPSBaseType sk) {
      constexpr Form F = decltype(form)::value;
      if (QuickStepRun run = StepRoutine<F>(dk, sk, op)) s.Run = run;
      if constexpr (kHasDoubles<F>) s.RunDoubles = DoublesRoutine<F>(s, dk, sk, op);
    };
    const bool plainDest = s.Dest.Reg == kNone && s.Dest.Base == kNone && s.Dest.Index == kNone;
    if (s.Stores) {
      const QuickOperand& dest = *s.Dest.Operand;
      if (numberSource && s.Dest.FieldAt != QuickChainOperand::kNoField)
        pick(FormTag<Form::StoreField>(), s.Dest.RegBase, s.Src.RegBase);
      else if (numberSource && plainDest && IsNumberGlobal(dest))
        pick(FormTag<Form::StoreGlobal>(), dest.ConstType->BaseType, s.Src.RegBase);
      else if (numberSource && plainDest)
        pick(FormTag<Form::Store>(), TPSBaseType::S32, s.Src.RegBase);
      else if (numberSource)
        pick(FormTag<Form::StoreSide>(), TPSBaseType::S32, s.Src.RegBase);
    } else if (!numberDest || (d != TPSBaseType::S32 && op > static_cast<int>(CalcOp::Div))) {
      return;
    } else if (numberSource) {
      pick(FormTag<Form::Register>(), d, s.Src.RegBase);
    } else if (s.Src.FieldAt != QuickChainOperand::kNoField) {
      pick(FormTag<Form::Field>(), d, s.Src.RegBase);
    } else if (s.Src.Reg != kNone || s.Src.Base != kNone || s.Src.Index != kNone) {
      pick(FormTag<Form::Side>(), d, d);
    } else if (s.SplitConst && d != TPSBaseType::S32) {
      pick(FormTag<Form::SplitConstant>(), d, TPSBaseType::Extended);
    } else if (src.OperandKind == Kind::Constant) {
      pick(FormTag<Form::Constant>(), d, src.ConstType->BaseType);
    } else if (IsNumberGlobal(src)) {
      pick(FormTag<Form::Global>(), d, src.ConstType->BaseType);
    } else if (src.OperandKind == Kind::Frame) {
      pick(FormTag<Form::Frame>(), d, d);
    } else {
      pick(FormTag<Form::Operand>(), d, d);
    }
  }

  static bool IsNumberRegister(TPSBaseType t) {
    return t == TPSBaseType::S32 || t == TPSBaseType::Double || t == TPSBaseType::Extended;
  }
  // A global variable of a kind a number register may have.
  static bool IsNumberGlobal(const QuickOperand& o) {
    return o.OperandKind == Kind::Global && o.Data != nullptr &&
           IsNumberRegister(o.ConstType->BaseType);
  }

  enum class Form : uint8_t {
    Register,
    Constant,
    SplitConstant,
    Field,
    StoreField,
    Global,
    Frame,
    Operand,
    Side,
    StoreGlobal,
    Store,
    StoreSide,
    // Handlers of whole instructions (GlobalStep).
    GlobalFromConstant,
    GlobalFromGlobal,
    ItemFromConstant,
    ItemFromGlobal
  };
  // The routine of form F for the kinds [d] and [s] and operator [op]; nullptr for kinds
  // that are not numbers. Forms whose other side's kind is looked at only when they run
  // ignore that side's argument: a Store's [d], a Frame's, Operand's or Side's [s].
  template <Form F>
  using RoutineOf = std::conditional_t<F >= Form::GlobalFromConstant, QuickHandler, QuickStepRun>;
  template <Form F>
  static RoutineOf<F> StepRoutine(TPSBaseType d, TPSBaseType s, int op) {
    if (!IsNumberRegister(d) || !IsNumberRegister(s)) return nullptr;
    constexpr auto kOps = std::make_integer_sequence<int, kCalcOpWords.size() + 1>();
    const size_t at = static_cast<size_t>(op + 1);
    auto pick = [&](auto dest) -> RoutineOf<F> {
      constexpr TPSBaseType D = decltype(dest)::value;
      switch (s) {
        case TPSBaseType::S32:
          return ByOp<F, D, TPSBaseType::S32>(at, kOps);
        case TPSBaseType::Double:
          return ByOp<F, D, TPSBaseType::Double>(at, kOps);
        default:
          return ByOp<F, D, TPSBaseType::Extended>(at, kOps);
      }
    };
    switch (d) {
      case TPSBaseType::S32:
        return pick(std::integral_constant<TPSBaseType, TPSBaseType::S32>());
      case TPSBaseType::Double:
        return pick(std::integral_constant<TPSBaseType, TPSBaseType::Double>());
      default:
        return pick(std::integral_constant<TPSBaseType, TPSBaseType::Extended>());
    }
  }
  template <Form F, TPSBaseType D, TPSBaseType S, int... Ops>
  static RoutineOf<F> ByOp(size_t at, std::integer_sequence<int, Ops...>) {
    static constexpr RoutineOf<F> kByOp[] = {Routine<F, D, S, Ops - 1>()...};
    return kByOp[at];
  }
  template <Form F, TPSBaseType D, TPSBaseType S, int Op>
  static constexpr RoutineOf<F> Routine() {
    if constexpr (F == Form::Register)
      return Threaded<FromRegister<D, S, Op>>;
    else if constexpr (F == Form::Constant)
      return Threaded<FromConstant<D, S, Op>>;
    else if constexpr (F == Form::SplitConstant)
      return Threaded<FromSplitConstant<D, Op>>;
    else if constexpr (F == Form::Field)
      return Threaded<FromField<D, S, Op>>;
    else if constexpr (F == Form::StoreField)
      return Threaded<StoreField<D, S, Op>>;
    else if constexpr (F == Form::Global)
      return Threaded<FromGlobal<D, S, Op>>;
    else if constexpr (F == Form::Frame)
      return Threaded<FromFrame<D, Op>>;
    else if constexpr (F == Form::Operand)
      return Threaded<FromOperand<D, Op>>;
    else if constexpr (F == Form::Side)
      return Threaded<FromSide<D, Op>>;
    else if constexpr (F == Form::StoreGlobal)
      return Threaded<StoreGlobal<D, S, Op>>;
    else if constexpr (F == Form::GlobalFromConstant || F == Form::GlobalFromGlobal)
      return GlobalStep<D, S, Op, false, F == Form::GlobalFromConstant>;
    else if constexpr (F == Form::ItemFromConstant || F == Form::ItemFromGlobal)
      return GlobalStep<D, S, Op, true, F == Form::ItemFromConstant>;
    else
      return Threaded<StoreRegister<S, Op, F == Form::Store>>;
  }

  template <Form F>
  using FormTag = std::integral_constant<Form, F>;

  // ---- chains of Double registers ----

  // A chain whose registers are all Doubles, at most kDoubleRegs of them, and whose steps all
  // have routines here runs with the registers' values in the machine's registers, each step
  // handing them to the next as arguments (QuickDoublesRun): a value one step computes
  // reaches the next without a store and a load. Where a step declines, the values go to the
  // chain's register memory first, and the step declines as its memory routine would.
  static constexpr int kDoubleRegs = 4;

  // The work of a step of form F on register values [r], its register sides being registers
  // Dst and Src; K is the kind of its other side (a constant's or global's source, a stored
  // global).
  template <Form F, TPSBaseType K, int Op, int Dst, int Src>
  struct DoublesStep {
    [[gnu::always_inline]] static bool Run(TPSExec& e, const QuickChainStep& s, double* r) {
      constexpr TPSBaseType kD = TPSBaseType::Double;
      if constexpr (F == Form::Register) {
        return TypedStep<kD, kD, Op>(&r[Dst], &r[Src]);
      } else if constexpr (F == Form::Constant) {
        return TypedStep<kD, K, Op>(&r[Dst], s.Src.Operand->Value);
      } else if constexpr (F == Form::SplitConstant) {
        return SplitConstantStep<kD, Op>(&r[Dst], s);
      } else if constexpr (F == Form::Global) {
        return TypedStep<kD, K, Op>(&r[Dst], s.Src.Operand->Data);
      } else if constexpr (F == Form::Frame) {
        return FrameStep<kD, Op>(e, s, &r[Dst]);
      } else if constexpr (F == Form::Operand) {
        return OperandStep<kD, Op>(e, s, &r[Dst]);
      } else if constexpr (F == Form::StoreGlobal) {
        return TypedStep<K, kD, Op>(s.Dest.Operand->Data, &r[Src]);
      } else {
        static_assert(F == Form::Store);
        Operand dest;
        return Resolve(e, *s.Dest.Operand, true, dest) && StoreTo<kD, Op>(dest, &r[Src]);
      }
    }
  };
  // Forms whose register side is the source: the stores, and the register from a register.
  template <Form F>
  static constexpr bool kStoresRegister = F == Form::StoreGlobal || F == Form::Store;
  template <Form F>
  static constexpr bool kReadsRegister = kStoresRegister<F> || F == Form::Register;
  template <Form F>
  static constexpr bool kHasDoubles =
      F == Form::Register || F == Form::Constant || F == Form::SplitConstant || F == Form::Global ||
      F == Form::Frame || F == Form::Operand || F == Form::StoreGlobal || F == Form::Store;
  // The pair GlobalDoubleThen takes, into register Dst.
  template <int Op, bool ConstSecond, int Dst>
  struct DoublesGlobalThen {
    [[gnu::always_inline]] static bool Run(TPSExec&, const QuickChainStep& s, double* r) {
      return GlobalDoubleThenStep<Op, ConstSecond>(s, &r[Dst]);
    }
  };

  // A step's routine on Double registers: Body's work on them, then the next step's routine
  // (as Threaded).
  template <class Body, size_t Covers = 1>
  static const QuickInsn* Doubles(TPSExec& e, const QuickChain& c, const QuickChainStep& s,
                                  QuickReg* regs, double r0, double r1, double r2, double r3) {
    double r[kDoubleRegs] = {r0, r1, r2, r3};
    if (!Body::Run(e, s, r)) return DeclinedDoubles(e, c, s, regs, r0, r1, r2, r3);
    const QuickChainStep& next = *(&s + Covers);
    return next.RunDoubles(e, c, next, regs, r[0], r[1], r[2], r[3]);
  }
  static void SpillDoubles(QuickReg* regs, double r0, double r1, double r2, double r3) {
    StoreAs(regs[0].Bytes, r0);
    StoreAs(regs[1].Bytes, r1);
    StoreAs(regs[2].Bytes, r2);
    StoreAs(regs[3].Bytes, r3);
  }
  [[gnu::noinline]] static const QuickInsn* DeclinedDoubles(TPSExec& e, const QuickChain& c,
                                                            const QuickChainStep& s, QuickReg* regs,
                                                            double r0, double r1, double r2,
                                                            double r3) {
    SpillDoubles(regs, r0, r1, r2, r3);
    return Declined(e, c, s, regs);
  }
  // The ends (PushEnd, StoreEnd) of a chain of Double registers.
  static const QuickInsn* PushEndDoubles(TPSExec& e, const QuickChain& c, const QuickChainStep& s,
                                         QuickReg* regs, double r0, double r1, double r2,
                                         double r3) {
    SpillDoubles(regs, r0, r1, r2, r3);
    return PushEnd(e, c, s, regs);
  }
  static const QuickInsn* StoreEndDoubles(TPSExec& e, const QuickChain& c, const QuickChainStep&,
                                          QuickReg*, double, double, double, double) {
    return AfterChain(e, c);
  }
  // The handler of a chain of Double registers (see Chain), each starting out zero.
  static const QuickInsn* ChainDoubles(TPSExec& e, const QuickInsn& in) {
    const QuickChain& c = in.Owner->Chains[in.Chain];
    if (!ChainFits(e, c)) return PushType(e, in);
    const QuickChainStep& first = c.Steps.front();
    return first.RunDoubles(e, c, first, ChainRegisters(e), 0, 0, 0, 0);
  }
  // Whether chain [c] runs on Double registers: every step has a routine for them.
  static bool OnDoubles(const QuickChain& c) {
    auto isDouble = [](const TPSTypeRec* t) { return t->BaseType == TPSBaseType::Double; };
    auto hasRoutine = [](const QuickChainStep& s) { return s.RunDoubles != nullptr; };
    return !c.Branches && c.RegTypes.size() <= kDoubleRegs &&
           std::all_of(c.RegTypes.begin(), c.RegTypes.end(), isDouble) &&
           std::all_of(c.Steps.begin(), c.Steps.end(), hasRoutine);
  }

  // The routine on Double registers of a step of form F for the kinds [dk] and [sk] (as
  // StepRoutine's) and operator [op]; nullptr where there is none.
  template <Form F>
  static QuickDoublesRun DoublesRoutine(const QuickChainStep& s, TPSBaseType dk, TPSBaseType sk,
                                        int op) {
    auto inRegister = [](const QuickChainOperand& o) {
      return o.Reg < kDoubleRegs && o.RegBase == TPSBaseType::Double;
    };
    if (op > static_cast<int>(CalcOp::Div) || (!kStoresRegister<F> && !inRegister(s.Dest)) ||
        (kReadsRegister<F> && !inRegister(s.Src)))
      return nullptr;
    // The index DoublesTable takes apart.
    const size_t at = static_cast<size_t>(
        ((op + 1) * kDoubleRegs + (kStoresRegister<F> ? 0 : s.Dest.Reg)) * kDoubleRegs +
        (kReadsRegister<F> ? s.Src.Reg : 0));
    // The kind of the side no register holds, where the routine depends on it.
    constexpr bool kByKind = F == Form::Constant || F == Form::Global || F == Form::StoreGlobal;
    const TPSBaseType k = F == Form::StoreGlobal ? dk : sk;
    if constexpr (!kByKind) {
      return DoublesTable<F, TPSBaseType::Double>(kDoublesIndices)[at];
    } else {
      switch (k) {
        case TPSBaseType::Double:
          return DoublesTable<F, TPSBaseType::Double>(kDoublesIndices)[at];
        case TPSBaseType::Extended:
          return DoublesTable<F, TPSBaseType::Extended>(kDoublesIndices)[at];
        case TPSBaseType::S32:
          // An Integer global takes no Double by the inline paths.
          if constexpr (F == Form::StoreGlobal)
            return nullptr;
          else
            return DoublesTable<F, TPSBaseType::S32>(kDoublesIndices)[at];
        default:
          return nullptr;
      }
    }
  }
  static constexpr int kCalcOpsOnReals = static_cast<int>(CalcOp::Div) + 1;
  // Every operator (the assignment first) by every register by every register.
  static constexpr auto kDoublesIndices =
      std::make_integer_sequence<int, (kCalcOpsOnReals + 1) * kDoubleRegs * kDoubleRegs>();
  template <Form F, TPSBaseType K, int... I>
  static const QuickDoublesRun* DoublesTable(std::integer_sequence<int, I...>) {
    constexpr int kRegs = kDoubleRegs;
    // A register index a form does not use is 0, so no routine is made twice.
    static constexpr QuickDoublesRun kTable[] = {Doubles<
        DoublesStep<F, K, I / (kRegs * kRegs) - 1, kStoresRegister<F> ? 0 : I / kRegs % kRegs,
                    kReadsRegister<F> ? I % kRegs : 0>>...};
    return kTable;
  }
  // The routine on Double registers for the pair GlobalDoubleThen<Op, ConstSecond> takes,
  // whose first step is [s]; nullptr where there is none.
  template <int Op, bool ConstSecond>
  static QuickDoublesRun DoublesGlobalThenRoutine(const QuickChainStep& s) {
    if (s.Dest.Reg >= kDoubleRegs) return nullptr;
    return []<int... R>(std::integer_sequence<int, R...>) {
      static constexpr QuickDoublesRun kByReg[] = {
          Doubles<DoublesGlobalThen<Op, ConstSecond, R>, 2>...};
      return kByReg;
    }
    (std::make_integer_sequence<int, kDoubleRegs>())[s.Dest.Reg];
  }

  // Zeroes the registers of [c] that are read before a step writes them, as their
  // temporaries start out.
  [[gnu::always_inline]] static void ClearRegisters(const QuickChain& c, QuickReg* regs) {
    for (uint8_t r : c.Zeroed)
      std::memset(regs[r].Bytes, 0, sizeof(regs[r].Bytes));
  }

  // A chain run as one step. Its temporaries stay in registers here and only the last step
  // may write outside them, so where a step gives up before it nothing has changed yet, and
  // the instructions run one by one from the PUSHTYPE instead.
  // Its steps and its end (a test's among them, see QuickChain::Branches) go on from here.
  static const QuickInsn* Chain(TPSExec& e, const QuickInsn& in) {
    const QuickChain& c = in.Owner->Chains[in.Chain];
    if (!ChainFits(e, c)) return PushType(e, in);
    QuickReg* regs = ChainRegisters(e);
    ClearRegisters(c, regs);
    return c.Steps.front().Run(e, c, c.Steps.front(), regs);
  }
  // Chain for the most common chain: one that leaves no temporary behind, every register
  // written before it is read.
  static const QuickInsn* ChainStore(TPSExec& e, const QuickInsn& in) {
    const QuickChain& c = in.Owner->Chains[in.Chain];
    if (!ChainFits(e, c)) return PushType(e, in);
    return c.Steps.front().Run(e, c, c.Steps.front(), ChainRegisters(e));
  }

  // A chain that computes one Integer temporary from Integer constants, global Integers and
  // frame slots and leaves it pushed (an argument such as n - 1; see PushesInteger), perhaps
  // above temporaries it leaves as they start out (the result of a function called next):
  // the value is computed here and each temporary pushed once. Where a frame slot holds
  // anything but an Integer, or the arithmetic takes the general rules, the chain runs as
  // chains do.
  // [Below]: there are such temporaries.
  template <bool Below>
  static const QuickInsn* PushInteger(TPSExec& e, const QuickInsn& in) {
    const QuickChain& c = in.Owner->Chains[in.Chain];
    if (!ChainFits(e, c)) return PushType(e, in);
    uint32_t x = 0;
    const QuickChainStep* end = &c.Steps.back();
    for (const QuickChainStep* s = c.Steps.data(); s != end; ++s) {
      const QuickOperand& src = *s->Src.Operand;
      const void* at = src.OperandKind == Kind::Constant ? src.Value : src.Data;
      if (src.OperandKind == Kind::Frame) {
        if (!FrameInteger(e, src.Var, at)) return Chain(e, in);
      }
      if (s->StepKind == QuickChainStep::Kind::Assign)
        x = LoadAs<uint32_t>(at);
      else if (!CalcS32Fast(&x, LoadAs<uint32_t>(at), s->Op))
        return Chain(e, in);
    }
    const size_t top = c.RegTypes.size() - 1;
    if constexpr (Below) {
      for (size_t r = 0; r != top; ++r)
        e.stack_.Push(c.RegTypes[r]);
    }
    StoreAs(e.stack_.Push(c.RegTypes[top]), x);
    return AfterChain(e, c);
  }
  static bool PushesInteger(const QuickChain& c);
  static void FixFields(QuickChain& c);
  static void JoinCaseHeads(QuickProc& q);
  static bool TestsField(const QuickChain& c);

  // A chain of arguments by reference to global variables that are no Pointers (see
  // PointsAtGlobals), as a call of Order(a, b) makes: each temporary pushed pointing at its
  // global, with no steps to run. The temporaries take the stack's fast path or the chain
  // runs as chains do.
  static const QuickInsn* PushGlobalRefs(TPSExec& e, const QuickInsn& in) {
    const QuickChain& c = in.Owner->Chains[in.Chain];
    if (!ChainFits(e, c)) return PushType(e, in);
    if (!e.stack_.FitsHere(c.Peak, c.RegTypes.size())) return Chain(e, in);
    const QuickChainStep* end = &c.Steps.back();
    for (const QuickChainStep* s = c.Steps.data(); s != end; ++s) {
      const QuickOperand& global = *s->Src.Operand;
      StoreAs(e.stack_.PushFitting(c.RegTypes[s->Dest.Reg]), PointerTo(global));
    }
    return AfterChain(e, c);
  }
  static bool PointsAtGlobals(const QuickChain& c);

  // PushInteger for its two commonest chains, with no loop over the steps: an Integer
  // variable or constant of kind [K] pushed as it is (a case selector), or with [Op], an
  // addition or subtraction of an Integer constant (the argument n - 1). The temporaries
  // take the stack's fast path or the chain runs as chains do.
  static constexpr int kNoCalc = -1;
  template <bool Below, Kind K, int Op>
  static const QuickInsn* PushShort(TPSExec& e, const QuickInsn& in) {
    const QuickChain& c = in.Owner->Chains[in.Chain];
    if (!ChainFits(e, c)) return PushType(e, in);
    uint32_t x;
    if (!ShortValue<K, Op>(e, *c.Steps[0].Src.Operand, c.Steps[1].Src.Operand, x))
      return Chain(e, in);
    const size_t top = c.RegTypes.size() - 1;
    void* at;
    if constexpr (Below) {
      if (!e.stack_.FitsHere(c.Peak, top + 1)) return Chain(e, in);
      for (size_t r = 0; r != top; ++r)
        e.stack_.PushFitting(c.RegTypes[r]);
      at = e.stack_.PushFitting(c.RegTypes[top]);
    } else {
      at = e.stack_.PushHere(c.RegTypes[top]);
      if (at == nullptr) return Chain(e, in);
    }
    StoreAs(at, x);
    return AfterChain(e, c);
  }
  // The value of PushShort's chain into [x], from its operands [src] and, with [Op], [k];
  // false where the frame slot it reads holds anything but an Integer.
  template <Kind K, int Op>
  [[gnu::always_inline]] static bool ShortValue(const TPSExec& e, const QuickOperand& src,
                                                const QuickOperand* k, uint32_t& x) {
    if constexpr (K == Kind::Frame) {
      const void* at;
      if (!FrameInteger(e, src.Var, at)) return false;
      x = LoadAs<uint32_t>(at);
    } else if constexpr (K == Kind::Global) {
      x = LoadAs<uint32_t>(src.Data);
    } else {
      x = LoadAs<uint32_t>(src.Value);
    }
    if constexpr (Op == static_cast<int>(CalcOp::Add))
      x += LoadAs<uint32_t>(k->Value);
    else if constexpr (Op == static_cast<int>(CalcOp::Sub))
      x -= LoadAs<uint32_t>(k->Value);
    return true;
  }
  template <bool Below, Kind K>
  static QuickHandler PushShortFor(int op) {
    return op == static_cast<int>(CalcOp::Add) ? PushShort<Below, K, static_cast<int>(CalcOp::Add)>
           : op == static_cast<int>(CalcOp::Sub)
               ? PushShort<Below, K, static_cast<int>(CalcOp::Sub)>
               : PushShort<Below, K, kNoCalc>;
  }
  // The handler for a chain PushesInteger takes.
  static QuickHandler PushIntegerFor(const QuickChain& c);

  // A call with an Integer argument and a result (Fib(n - 1)): the chain PushShort takes,
  // the PUSHVAR of a frame slot (where the result goes) and the CALL, as one step, with one
  // look at the stack's room for all three (see JoinCallSites). While the run loop looks at
  // every instruction, before the callee's first call (its decoded form is not known yet),
  // and where the stack's fast path has no room for all, PushShort runs and hands on as
  // always; where the PUSHVAR's slot is missing, the byte decoder takes it after the chain.
  // The PUSHTYPE keeps copies of what the site reads first (see QuickInsn::B), so that
  // they are one load away. With [One], the chain has a single temporary below the argument,
  // of one alignment unit (the result of F(n - 2) in F(n - 1) + F(n - 2)), so the site's
  // sizes are known when decoding and the chain need not be looked at (SiteTemporaries).
  template <bool Below, Kind K, int Op, bool One = false>
  static const QuickInsn* PushShortCall(TPSExec& e, const QuickInsn& in) {
    static_assert(Below || !One);
    const QuickInsn& var = *(&in + in.C.Sub);
    const QuickInsn& call = *(&var + 1);
    const QuickProc* callee = call.Callee;
    // The chain's temporaries are known when decoding where there is one below the argument
    // or none (see JoinCallSites).
    constexpr bool kKnown = One || !Below;
    const QuickChain* c = kKnown ? nullptr : &in.Owner->Chains[in.Chain];
    // The temporaries' types are those of the chain's PUSHTYPEs, the first this one.
    auto regType = [&](size_t r) {
      if constexpr (kKnown) return (&in + r)->A.ConstType;
      return c->RegTypes[r];
    };
    const size_t top = kKnown ? (One ? 1 : 0) : c->RegTypes.size() - 1;
    const uint64_t peak = kKnown ? (top + 1) * kSiteTemporary : c->Peak;
    // What ChainFits asks, and room on the fast path for all of them (see CallSiteSizes).
    const uint32_t count = e.frameBase_ + in.C.Var;
    if (e.threadNotices_ == QuickInsn::kNoNotice || callee == nullptr || !IsCurrent(e, *callee) ||
        OneAtATime(e) || !e.stack_.CountIs(count) ||
        !e.stack_.FitsHere(peak + 2 * kSiteSlot, top + 3))
      return PushShort<Below, K, Op>(e, in);
    uint32_t x;
    if (!ShortValue<K, Op>(e, in.B, &in.C, x)) return PushShort<Below, K, Op>(e, in);
    // The PUSHVAR's slot: one of the temporaries pushed here (whose value starts out zero,
    // see JoinCallSites), or one that is there already, found before pushing as its handler
    // finds it after.
    const uint32_t own = var.A.Var - in.C.Var;
    Operand v{};
    if (!Below || own >= top) {
      if (!ResolveVar<Place::Frame>(e, var.A, false, v)) return PushShort<Below, K, Op>(e, in);
    }
    TPSStack::Pushing push(e.stack_);
    if constexpr (One) {
      void* data = push.Take<TPSTypeRec::kSlotAlign>(regType(0));
      if (own == 0) v = {data, regType(0), false};
    } else if constexpr (Below) {
      for (size_t r = 0; r != top; ++r)
        push.Take(regType(r));
      if (own < top) v = {push.Pushed(own).SlotData, regType(own), false};
    }
    StoreAs(push.Take<TPSTypeRec::kSlotAlign>(regType(top)), x);
    TPSPointerValue value{v.Data, v.Type, 0};
    if (IsPointer(v.Type)) {
      const auto& p = *static_cast<const TPSPointerValue*>(v.Data);
      value = TPSPointerValue{p.Address, p.Type, 0};
    }
    StoreAs(push.Take<kSiteSlot>(e.pointerType_), value);
    void* ret = push.Take<kSiteSlot>(e.returnAddressType_);
    push.Done();
    return Enter(e, call, *callee, ret, call.Packed, count + static_cast<uint32_t>(top) + 2);
  }
  // The slot size of the Pointer and of the return address a joined call site pushes; its
  // Integer takes one alignment unit. JoinCallSites joins only where they do.
  static constexpr uint64_t kSiteSlot = 2 * TPSTypeRec::kSlotAlign;
  static bool CallSiteSizes(const TPSExec& e, const QuickChain& c) {
    return e.pointerType_ != nullptr && e.pointerType_->SlotSize == kSiteSlot &&
           e.returnAddressType_->SlotSize == kSiteSlot &&
           c.RegTypes.back()->SlotSize == TPSTypeRec::kSlotAlign;
  }
  // What a temporary of one alignment unit costs (QuickChain::Peak counts this).
  static constexpr uint64_t kSiteTemporary = TPSStack::SlotCost(TPSTypeRec::kSlotAlign);
  // Whether the temporaries of chain [c], started by [in], are [n] of one alignment unit,
  // one pushed by each of the first [n] instructions.
  static bool SiteTemporaries(const QuickChain& c, const QuickInsn& in, size_t n) {
    if (c.RegTypes.size() != n || c.Peak != n * kSiteTemporary) return false;
    for (size_t r = 0; r != n; ++r)
      if (c.RegTypes[r] != (&in + r)->A.ConstType ||
          c.RegTypes[r]->SlotSize != TPSTypeRec::kSlotAlign)
        return false;
    return true;
  }
  // The PushShortCall of PushShort handler [h], or nullptr; with [one], the one for a single
  // temporary below (SiteTemporaries).
  static QuickHandler PushShortCallFor(QuickHandler h, bool one);
  static void JoinCallSites(const TPSExec& e, QuickProc& q);

  // Whether POP may take the top slot as it is (the byte decoder reports popping an empty
  // stack or a return address).
  static bool PopsPlainly(const TPSExec& e) {
    return !e.stack_.CountIs(0) && e.stack_.Top().SlotType->BaseType != TPSBaseType::ReturnAddress;
  }

  static const QuickInsn* Pop(TPSExec& e, const QuickInsn& in) {
    if (!e.stack_.PopPlain()) return PopElsewhere(e, in);
    e.pos_ = in.Next;
    return Go(e, &in + 1);
  }
  [[gnu::noinline, gnu::flatten]] static const QuickInsn* PopElsewhere(TPSExec& e,
                                                                       const QuickInsn& in) {
    if (!PopsPlainly(e)) return Generic(e, in);
    e.pos_ = in.Next;
    e.stack_.Pop();
    return Go(e, &in + 1);
  }

  // [in] and the POPs after it, Word of them in all (see JoinPops), in one step while nobody
  // steps instruction by instruction; from a POP that cannot pop plainly on, they run one by
  // one.
  static const QuickInsn* Pops(TPSExec& e, const QuickInsn& in) {
    // OneAtATime written out: through the helper, the compiler lays out the loop below with
    // more instructions a POP (measured).
    if (e.StepEveryInstruction || e.OnStep != nullptr) return Pop(e, in);
    const QuickInsn* at = &in;
    for (const QuickInsn* end = &in + in.Word; at != end; ++at)
      if (!e.stack_.PopPlain()) return PopsElsewhere(e, in, at);
    e.pos_ = (at - 1)->Next;
    return Go(e, at);
  }
  // Pops from [at] on, the POPs of [in] before it made.
  [[gnu::noinline, gnu::flatten]] static const QuickInsn* PopsElsewhere(TPSExec& e,
                                                                        const QuickInsn& in,
                                                                        const QuickInsn* at) {
    for (const QuickInsn* end = &in + in.Word; at != end && PopsPlainly(e); ++at)
      e.stack_.Pop();
    if (at == &in) return Generic(e, in);
    e.pos_ = (at - 1)->Next;
    return Go(e, at);
  }
  // GotoBack of a procedure decoded while the register tier is on: a loop the tier takes goes
  // to the run loop at its head, where the tier takes it over. The last head asked is
  // remembered, so a loop the tier does not take pays one comparison a round.
  static const QuickInsn* GotoBackTier(TPSExec& e, const QuickInsn& in) {
    const QuickInsn& head = in.Owner->Insns[in.TargetIndex];
    if (e.UseRegisterForm && e.handlers_.empty()) {
      if (e.lastHead_ != &head) {
        e.lastHead_ = &head;
        e.lastHeadTaken_ = e.HasRegisterEntry(head.Pos);
      }
      if (e.lastHeadTaken_) {
        e.pos_ = in.Next + in.Word;
        return &head;
      }
    }
    return GotoBack(e, in);
  }
};

// ---- decoding ----

// Gives an IndexedElement operand over a global dynamic array its own kind. Global
// variables keep their types for the whole run, so the checks made here hold then.
void QuickOps::SpecialiseIndexedElement(const TPSExec& e, QuickOperand& o) {
  const uint32_t globals = e.globalsView_.Count();
  if (o.Var > kMaxGlobalVarNumber || o.Var >= globals) return;
  const TPSTypeRec* array = e.globalsView_[o.Var].SlotType;
  if (array->BaseType != TPSBaseType::Array) return;
  const TPSTypeRec* item = static_cast<const TPSTypeRec_Array*>(array)->ElementType;
  if (IsPointer(item)) return;
  if (o.Sub > kMaxGlobalVarNumber) {
    o.OperandKind = Kind::GlobalArrayByFrame;
  } else if (o.Sub < globals && e.globalsView_[o.Sub].SlotType->BaseType == TPSBaseType::S32) {
    o.OperandKind = Kind::GlobalArrayByGlobal;
    StoreAs<const void*>(o.Value, e.globalsView_[o.Sub].SlotData);
  } else {
    return;
  }
  o.ConstType = item;
  o.Data = e.globalsView_[o.Var].SlotData;
}

// Decodes one variable operand. False when its length cannot be known (decoding stops
// there); [handled] is cleared for an operand the handlers leave to the byte decoder.
bool QuickOps::ReadOperand(const TPSExec& e, ByteReader& r, QuickOperand& o, bool& handled,
                           QuickProc& q) {
  uint8_t kind;
  uint32_t n;
  if (!r.ReadU8(kind) || !r.ReadU32(n)) return false;
  switch (static_cast<OperandKind>(kind)) {
    case OperandKind::Var:
      if (n <= kMaxGlobalVarNumber) {
        o.OperandKind = Kind::Global;
        o.Var = n;
        if (n >= e.globalsView_.Count()) {
          handled = false;
        } else {
          o.Data = e.globalsView_[n].SlotData;
          o.ConstType = e.globalsView_[n].SlotType;
        }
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
      if (enc.Kind == ValueEncoding::None) {
        // No length to step over: the byte decoder reports the type from here on.
        handled = false;
        return false;
      }
      if (enc.Kind != ValueEncoding::Fixed) {
        // Decoded once here, where the byte decoder would decode it on every run.
        auto value = std::make_unique<TPSOwnedValue>(type);
        if (!ReadEncodedValue(r, *type, value->Data())) return false;
        o.OperandKind = Kind::Literal;
        o.Data = value->Data();
        q.Literals.push_back(std::move(value));
        return true;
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
      if (!r.ReadU32(o.Sub)) return false;
      if (o.OperandKind == Kind::IndexedElement) SpecialiseIndexedElement(e, o);
      return true;
  }
  return false;
}

// Decodes the operands of the instruction [op] and picks its handler. False when the
// operands cannot be read.
bool QuickOps::Decode(const TPSExec& e, ByteReader& r, uint8_t op, QuickInsn& in, QuickProc& q) {
  bool handled = true;
  auto operand = [&](QuickOperand& o, OperandUse use) {
    if (!ReadOperand(e, r, o, handled, q)) return false;
    if (use == OperandUse::Written &&
        (o.OperandKind == Kind::Constant || o.OperandKind == Kind::Literal))
      handled = false;
    return true;
  };
  auto word = [&] { return r.ReadU32(in.Word); };
  QuickHandler run = Generic;
  bool ok = true;
  switch (static_cast<Opcode>(op)) {
    case Opcode::ASSIGN:
      ok = operand(in.A, OperandUse::Written) && operand(in.B, OperandUse::Read);
      run = Assign<>;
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
      run = PushVar<>;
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
      run = CallVar;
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
  // The byte decoder's entries stand for no one position: the step routine decides there.
  QuickInsn generic;
  generic.Run = Generic;
  generic.Pos = kNoPosition;
  generic.LineStart = true;
  generic.Checkpoint = true;
  q->Insns.push_back(generic);
  q->IndexAt.assign(proc.CodeLength(), 0);
  q->ProcNo = proc.ProcNo;
  q->Proc = &proc;
  q->Generation = e.quickGeneration_;
  q->HasLines = lineStarts != nullptr;
  ByteReader r(proc.Code);
  while (r.Remaining() > 0) {
    QuickInsn in;
    in.Pos = static_cast<uint32_t>(r.Pos());
    uint8_t op = 0;
    r.ReadU8(op);
    if (op == kNoOperation) {
      in.Run = Generic;
    } else if (FindOpcode(op) == nullptr || !Decode(e, r, op, in, *q)) {
      break;
    }
    in.Next = static_cast<uint32_t>(r.Pos());
    in.LineStart = lineStarts != nullptr && in.Pos < lineStarts->size() && (*lineStarts)[in.Pos];
    q->IndexAt[in.Pos] = static_cast<uint32_t>(q->Insns.size());
    q->Insns.push_back(in);
  }
  q->Insns.push_back(generic);
  // Checkpoints where another procedure may have begun to run: the first instruction and
  // those after calls.
  // The others (the byte decoder's entries, targets of jumps backwards) are loop heads.
  std::vector<bool> loopHead(q->Insns.size());
  loopHead.front() = loopHead.back() = true;
  if (!q->IndexAt.empty()) q->Insns[q->IndexAt[0]].Checkpoint = true;
  for (size_t i = 1; i + 1 < q->Insns.size(); ++i)
    if (q->Insns[i].Run == Call || q->Insns[i].Run == CallVar) q->Insns[i + 1].Checkpoint = true;
  for (QuickInsn& in : q->Insns) {
    in.Owner = q.get();
    if (!IsJump(in)) continue;
    const uint32_t target = in.Next + in.Word;
    if (target >= q->IndexAt.size()) continue;
    in.TargetIndex = q->IndexAt[target];
    if (target > in.Pos) continue;
    q->Insns[in.TargetIndex].Checkpoint = true;
    loopHead[in.TargetIndex] = true;
    if (in.Run == Goto && q->Insns[in.TargetIndex].Pos == target)
      in.Run = e.UseRegisterForm ? GotoBackTier : GotoBack;
  }
  JoinBranches(*q);
  FuseCompareJumps(*q);
  JoinChains(*q);
  JoinPops(*q);
  JoinCases(*q);
  JoinCaseHeads(*q);
  JoinGlobalSteps(*q);
  PlaceOperands(*q);
  JoinCallSites(e, *q);
  for (size_t i = 0; i != q->Insns.size(); ++i) {
    QuickInsn& in = q->Insns[i];
    const uint8_t line = in.LineStart ? QuickInsn::kLineNotice : QuickInsn::kNoNotice;
    in.Notice = loopHead[i]     ? QuickInsn::kCheckpointNotice
                : in.Checkpoint ? static_cast<uint8_t>(QuickInsn::kCallNotice | line)
                                : line;
  }
  // As LocateInsn finds it at position 0.
  q->Entry = q->IndexAt.empty() ? &kOutsideCode : &q->Insns[q->IndexAt[0]];
  return q;
}

// ---- chains ----

namespace {

// The kinds a chain's temporaries may have: those the inline arithmetic covers, and Pointers
// to variables outside the chain.
bool IsChainKind(const TPSTypeRec* t) {
  return t->BaseType == TPSBaseType::S32 || t->BaseType == TPSBaseType::Double ||
         t->BaseType == TPSBaseType::Extended || t->BaseType == TPSBaseType::Pointer;
}

// A frame slot number (already less the bias) as the signed offset it stands for.
int32_t FrameOffset(uint32_t var) {
  return static_cast<int32_t>(var);
}

}  // namespace

// True when variable number [n] (as operands write it) is a global or a frame slot below the
// frame slot [base].
bool QuickOps::IsBelow(uint32_t n, uint32_t base) {
  return n <= kMaxGlobalVarNumber || FrameOffset(n - kFrameSlotBias) < FrameOffset(base);
}

// True when [o] names nothing at or above the frame slot [base]: a constant, a global, or
// a slot, field or element below it.
bool QuickOps::IsBelowChain(const QuickOperand& o, uint32_t base) {
  switch (o.OperandKind) {
    case Kind::Constant:
    case Kind::Literal:
    case Kind::Global:
      return true;
    case Kind::Frame:
      return FrameOffset(o.Var) < FrameOffset(base);
    case Kind::Element:
      return IsBelow(o.Var, base);
    case Kind::IndexedElement:
    case Kind::GlobalArrayByGlobal:
    case Kind::GlobalArrayByFrame:
      return IsBelow(o.Var, base) && IsBelow(o.Sub, base);
  }
  return false;
}

// Reads the chain that the PUSHTYPE at Insns[first] starts; false when the instructions
// there are not one.
bool QuickOps::ReadChain(const QuickProc& q, size_t first, QuickChain& c) {
  constexpr uint8_t kNone = QuickChainOperand::kNone;
  // The slot of the first temporary: the instruction after the leading PUSHTYPEs works on
  // the last of them. (The handler checks it against the stack before each run.)
  size_t pushes = 0;
  while (first + pushes + 1 < q.Insns.size() && q.Insns[first + pushes].Run == PushType)
    ++pushes;
  const QuickOperand& target = q.Insns[first + pushes].A;
  if (target.OperandKind != Kind::Frame) return false;
  c.Base = target.Var - static_cast<uint32_t>(pushes - 1);
  // The registers of the temporaries on the stack at this point, bottom first. Each
  // PUSHTYPE gets a register of its own, so all of them start out zero.
  std::vector<uint8_t> live;
  uint64_t used = 0;
  bool stored = false;  // a step wrote outside the temporaries
  // The register of the temporary in frame slot [slot] (already less the bias).
  auto regAt = [&](uint32_t slot, uint8_t& r) {
    const int32_t at = FrameOffset(slot) - FrameOffset(c.Base);
    if (at < 0 || static_cast<size_t>(at) >= live.size()) return false;
    r = live[static_cast<size_t>(at)];
    return true;
  };
  auto isPointer = [&](uint8_t r) { return IsPointer(c.RegTypes[r]); };
  // Operand [o] as one side of a step.
  auto side = [&](const QuickOperand& o, QuickChainOperand& r) {
    r.Operand = &o;
    if (IsBelowChain(o, c.Base)) return true;
    switch (o.OperandKind) {
      case Kind::Frame:
        return regAt(o.Var, r.Reg);
      case Kind::Element:
        return regAt(o.Var - kFrameSlotBias, r.Base) && isPointer(r.Base);
      case Kind::IndexedElement:
      case Kind::GlobalArrayByFrame:
        if (!IsBelow(o.Var, c.Base) &&
            (!regAt(o.Var - kFrameSlotBias, r.Base) || !isPointer(r.Base)))
          return false;
        return IsBelow(o.Sub, c.Base) || regAt(o.Sub - kFrameSlotBias, r.Index);
      default:
        return false;
    }
  };
  // A chain that a Boolean temporary starts is one only where a test on that Boolean ends
  // it: from the COMPARE at Insns[i] (see QuickChain::Branches).
  const bool testFirst = q.Insns[first].A.ConstType->BaseType == TPSBaseType::U8;
  auto endInTest = [&](size_t i) {
    constexpr auto kOrderings = std::make_integer_sequence<uint8_t, kCompareOpWords.size()>();
    const QuickInsn& compare = q.Insns[i];
    uint8_t flagReg = kNone;
    if (stored || compare.Op >= kCompareOpWords.size() ||
        compare.Run != CompareHandler(compare.Op, kOrderings) ||
        compare.A.OperandKind != Kind::Frame || !regAt(compare.A.Var, flagReg) || flagReg != 0 ||
        !side(compare.B, c.Left) || !side(compare.C, c.Right))
      return false;
    bool flagSet = false;
    for (size_t j = i + 1; j + 1 < q.Insns.size(); ++j) {
      const QuickInsn& in = q.Insns[j];
      if (in.LineStart) return false;
      if (in.Run == Pop && !live.empty()) {
        live.pop_back();
      } else if (in.Run == SetFlag && !flagSet && in.A.OperandKind == Kind::Frame &&
                 in.A.Var == compare.A.Var && !live.empty()) {
        flagSet = true;
        c.FlagNot = in.Op != 0;
      } else {
        if (in.Run != FlagGoto || !flagSet || !live.empty()) return false;
        c.Branches = true;
        c.CompareOp = compare.Op;
        c.Last = static_cast<uint32_t>(j);
        return true;
      }
    }
    return false;
  };
  // Ends the chain before Insns[i], the temporaries still live staying on the stack; a chain
  // takes at least one step (pointing the Pointer temporaries of arguments by reference at
  // their variables is one).
  auto endBefore = [&](size_t i) {
    if (testFirst) return endInTest(i);
    c.Last = static_cast<uint32_t>(i - 1);
    c.Remain = live;
    return !c.Steps.empty();
  };
  for (size_t i = first; i + 1 < q.Insns.size(); ++i) {
    const QuickInsn& in = q.Insns[i];
    if (i > first && in.LineStart) return endBefore(i);
    if (in.Run == Pop) {
      if (live.empty()) return endBefore(i);
      used -= TPSStack::SlotCost(c.RegTypes[live.back()]);
      live.pop_back();
      continue;
    }
    if (stored) return endBefore(i);
    if (in.Run == PushType) {
      if ((!IsChainKind(in.A.ConstType) && !(testFirst && i == first)) ||
          c.RegTypes.size() == QuickChain::kMaxRegs)
        return endBefore(i);
      live.push_back(static_cast<uint8_t>(c.RegTypes.size()));
      c.RegTypes.push_back(in.A.ConstType);
      used += TPSStack::SlotCost(in.A.ConstType);
      c.Peak = std::max(c.Peak, used);
      continue;
    }
    QuickChainStep s;
    s.Op = in.Op;
    if (in.Run == Assign<>) {
      s.StepKind = QuickChainStep::Kind::Assign;
    } else if (in.Run == SetPointer<false>) {
      s.StepKind = QuickChainStep::Kind::SetPointer;
    } else if (in.Op < kCalcOpWords.size() &&
               in.Run == CalcHandler(in.Op, std::make_integer_sequence<uint8_t, 10>())) {
      s.StepKind = QuickChainStep::Kind::Calc;
    } else {
      return endBefore(i);
    }
    if (!side(in.A, s.Dest) || !side(in.B, s.Src)) return endBefore(i);
    if (testFirst && Touches(s, 0)) return false;
    if (s.StepKind == QuickChainStep::Kind::SetPointer) {
      // Onto a Pointer register, from a variable outside the temporaries.
      if (s.Dest.Reg == kNone || !isPointer(s.Dest.Reg) || s.Src.Reg != kNone ||
          s.Src.Base != kNone || s.Src.Index != kNone || in.B.OperandKind == Kind::Constant)
        return endBefore(i);
    } else {
      // Writing anything but a number register writes outside the temporaries.
      s.Stores = s.Dest.Reg == kNone || isPointer(s.Dest.Reg);
    }
    stored = s.Stores;
    if (stored) {
      c.Store = static_cast<uint32_t>(i);
      c.LiveAtStore = live;
    }
    c.Steps.push_back(s);
  }
  return endBefore(q.Insns.size() - 1);
}

// PUSHTYPE of a Boolean t; COMPARE into t of two operands below it; SETFLAG [NOT] t;
// POP; FLAGGOTO, the four after the PUSHTYPE starting no source line: how the compiler
// writes "if a < b then".
void QuickOps::JoinBranches(QuickProc& q) {
  constexpr auto kOrderings = std::make_integer_sequence<uint8_t, kCompareOpWords.size()>();
  for (size_t i = 1; i + 5 < q.Insns.size(); ++i) {
    QuickInsn& push = q.Insns[i];
    const QuickInsn& compare = q.Insns[i + 1];
    if (StartsBranch(&push)) push.Run = BranchHandler(compare, kOrderings);
  }
}

// `if a < b then` as the compiler writes it, from [in] on: PUSHTYPE of a Boolean temporary,
// an ordering COMPARE of operands below it into it, SETFLAG on it, POP and FLAGGOTO, none
// after the first starting a source line.
bool QuickOps::StartsBranch(const QuickInsn* in) {
  constexpr auto kOrderings = std::make_integer_sequence<uint8_t, kCompareOpWords.size()>();
  const QuickInsn &push = in[0], &compare = in[1], &flag = in[2], &pop = in[3], &jump = in[4];
  auto pushesBoolean = [&] {
    return push.Run == PushType && push.A.ConstType->BaseType == TPSBaseType::U8;
  };
  auto comparesIntoIt = [&] {
    return compare.Op < kCompareOpWords.size() &&
           compare.Run == CompareHandler(compare.Op, kOrderings) &&
           compare.A.OperandKind == Kind::Frame && IsBelowChain(compare.B, compare.A.Var) &&
           IsBelowChain(compare.C, compare.A.Var);
  };
  auto setsTheFlagFromIt = [&] {
    return flag.Run == SetFlag && flag.A.OperandKind == Kind::Frame && flag.A.Var == compare.A.Var;
  };
  const bool oneLine = !compare.LineStart && !flag.LineStart && !pop.LineStart && !jump.LineStart;
  return pushesBoolean() && comparesIntoIt() && setsTheFlagFromIt() && pop.Run == Pop &&
         jump.Run == FlagGoto && oneLine;
}

void QuickOps::JoinChains(QuickProc& q) {
  for (size_t i = 1; i + 1 < q.Insns.size(); ++i) {
    QuickInsn& in = q.Insns[i];
    QuickChain c;
    if (in.Run != PushType || !ReadChain(q, i, c)) continue;
    in.Chain = static_cast<uint32_t>(q.Chains.size());
    for (QuickChainStep& s : c.Steps) {
      for (QuickChainOperand* o : {&s.Dest, &s.Src})
        if (o->Reg != QuickChainOperand::kNone) o->RegBase = c.RegTypes[o->Reg]->BaseType;
    }
    for (QuickChainOperand* o : {&c.Left, &c.Right})
      if (o->Reg != QuickChainOperand::kNone) o->RegBase = c.RegTypes[o->Reg]->BaseType;
    FixFields(c);
    for (QuickChainStep& s : c.Steps) {
      const QuickOperand& src = *s.Src.Operand;
      const bool constant =
          s.Src.Reg == QuickChainOperand::kNone && s.Src.Base == QuickChainOperand::kNone &&
          s.Src.Index == QuickChainOperand::kNone && src.OperandKind == Kind::Constant;
      s.SplitConst = constant && src.ConstType->BaseType == TPSBaseType::Extended &&
                     SplitExtended(LoadAs<long double>(src.Value), s.ConstNear, s.ConstFar);
      SetStepRoutines(s);
    }
    JoinDoubleSteps(c);
    c.Zeroed = ZeroedRegisters(c);
    c.Start = &in;
    c.Span = c.Last - static_cast<uint32_t>(i);
    const bool plainStore = !c.Branches && c.Zeroed.empty() && c.Remain.empty();
    QuickChainStep end;
    end.Run = c.Branches   ? (TestsField(c) ? TestFieldEnd : TestEnd)
              : plainStore ? StoreEnd
                           : PushEnd;
    const bool doubles = OnDoubles(c);
    if (doubles) end.RunDoubles = plainStore ? StoreEndDoubles : PushEndDoubles;
    c.Steps.push_back(end);
    in.Run = c.Branches           ? Chain
             : PointsAtGlobals(c) ? PushGlobalRefs
             : PushesInteger(c)   ? PushIntegerFor(c)
             : doubles            ? ChainDoubles
             : plainStore         ? ChainStore
                                  : Chain;
    q.Chains.push_back(std::move(c));
  }
}

// Pairs of steps GlobalDoubleThen takes: the first assigns a global Double to a Double
// register, the second works on that register with a split constant or a global Double,
// both by the routines made for those kinds, and stores nothing. The first step's routine
// does both; the second stays in the list, where the chain's other uses find it.
void QuickOps::JoinDoubleSteps(QuickChain& c) {
  constexpr auto kFromGlobal =
      Threaded<FromGlobal<TPSBaseType::Double, TPSBaseType::Double, kAssignStep>>;
  auto pair = [&](QuickChainStep& s, const QuickChainStep& t, auto op) {
    constexpr int Op = decltype(op)::value;
    if (t.Run == Threaded<FromSplitConstant<TPSBaseType::Double, Op>>) {
      s.Run = Threaded<GlobalDoubleThen<Op, true>, 2>;
      s.RunDoubles = DoublesGlobalThenRoutine<Op, true>(s);
    } else if (t.Run == Threaded<FromGlobal<TPSBaseType::Double, TPSBaseType::Double, Op>>) {
      s.Run = Threaded<GlobalDoubleThen<Op, false>, 2>;
      s.RunDoubles = DoublesGlobalThenRoutine<Op, false>(s);
    }
  };
  // An Extended register worked on by a Double register, then stored into a global Double
  // by the last step (the end comes after this), which reads that register: the pair
  // ExtendedThenStore takes.
  auto stored = [&](QuickChainStep& s, const QuickChainStep& t, auto op, auto op2) {
    constexpr int Op = decltype(op)::value, Op2 = decltype(op2)::value;
    if (s.Run != Threaded<FromRegister<TPSBaseType::Extended, TPSBaseType::Double, Op>> ||
        t.Run != Threaded<StoreGlobal<TPSBaseType::Double, TPSBaseType::Extended, Op2>>)
      return;
    if (QuickChainStep* given = SplitConstantGiven(c, s)) {
      s.ConstNear = given->ConstNear;
      s.ConstFar = given->ConstFar;
      given->Run = Skip;
      s.Run = Threaded<ExtendedThenStore<Op, Op2, true>, 2>;
    } else {
      s.Run = Threaded<ExtendedThenStore<Op, Op2>, 2>;
    }
  };
  if (c.Steps.size() >= 2 && c.Remain.empty() && c.Steps.back().Stores &&
      c.Steps.back().Src.Reg == c.Steps[c.Steps.size() - 2].Dest.Reg) {
    QuickChainStep &s = c.Steps[c.Steps.size() - 2], &t = c.Steps.back();
    ForRealOps<false>([&](auto op) { ForRealOps<true>([&](auto op2) { stored(s, t, op, op2); }); });
  }
  for (size_t i = 0; i + 1 < c.Steps.size(); ++i) {
    QuickChainStep &s = c.Steps[i], &t = c.Steps[i + 1];
    if (s.Run != kFromGlobal || t.Stores || t.StepKind != QuickChainStep::Kind::Calc ||
        t.Dest.Reg != s.Dest.Reg)
      continue;
    ForRealOps<false>([&](auto op) { pair(s, t, op); });
    if (s.Run != kFromGlobal) ++i;
  }
}

// The step that assigns a split Extended constant to the register step [s] works on, where
// no step between them reads or writes that register; nullptr where there is none.
QuickChainStep* QuickOps::SplitConstantGiven(QuickChain& c, const QuickChainStep& s) {
  const uint8_t reg = s.Dest.Reg;
  auto touches = [&](const QuickChainOperand& o) {
    return o.Reg == reg || o.Base == reg || o.Index == reg;
  };
  for (size_t i = static_cast<size_t>(&s - c.Steps.data()); i-- > 0;) {
    QuickChainStep& p = c.Steps[i];
    if (p.Dest.Reg == reg &&
        p.Run == Threaded<FromSplitConstant<TPSBaseType::Extended, kAssignStep>>)
      return &p;
    if (touches(p.Dest) || touches(p.Src)) return nullptr;
  }
  return nullptr;
}

// Gives FieldAt to the number fields chain [c] reaches through a Pointer register that an
// earlier step pointed at an element of a global dynamic array of records: global variables
// keep their types for the whole run, and that step declines where the element is missing,
// so the record's type is known now.
void QuickOps::FixFields(QuickChain& c) {
  constexpr uint8_t kNone = QuickChainOperand::kNone;
  // For each register, the record type its last writer so far points it at, or nullptr.
  std::vector<const TPSTypeRec_Record*> records(c.RegTypes.size());
  auto fix = [&](QuickChainOperand& o) {
    if (o.Base == kNone || o.Index != kNone || o.Reg != kNone ||
        o.Operand->OperandKind != Kind::Element || records[o.Base] == nullptr)
      return;
    const TPSTypeRec_Record& rec = *records[o.Base];
    const uint32_t field = o.Operand->Sub;
    if (field >= rec.Fields.size()) return;
    const TPSBaseType kind = rec.Fields[field]->BaseType;
    if (kind != TPSBaseType::S32 && kind != TPSBaseType::Double && kind != TPSBaseType::Extended)
      return;
    o.FieldAt = static_cast<uint32_t>(rec.NativeOffsets[field]);
    o.RegBase = kind;
  };
  for (QuickChainStep& s : c.Steps) {
    fix(s.Src);
    fix(s.Dest);
    if (s.Dest.Reg == kNone || s.Dest.Base != kNone || s.Dest.Index != kNone) continue;
    const QuickOperand& src = *s.Src.Operand;
    const bool toItem = s.StepKind == QuickChainStep::Kind::SetPointer && s.Src.Reg == kNone &&
                        s.Src.Base == kNone && s.Src.Index == kNone &&
                        src.OperandKind >= Kind::GlobalArrayByGlobal &&
                        src.ConstType->BaseType == TPSBaseType::Record;
    records[s.Dest.Reg] = toItem ? static_cast<const TPSTypeRec_Record*>(src.ConstType) : nullptr;
  }
  fix(c.Left);
  fix(c.Right);
}

// Whether TestFieldEnd may end chain [c]: its test compares an Integer field at FieldAt with
// an Integer constant.
bool QuickOps::TestsField(const QuickChain& c) {
  constexpr uint8_t kNone = QuickChainOperand::kNone;
  const QuickChainOperand& r = c.Right;
  return c.Left.FieldAt != QuickChainOperand::kNoField && c.Left.RegBase == TPSBaseType::S32 &&
         r.Reg == kNone && r.Base == kNone && r.Index == kNone &&
         r.Operand->OperandKind == Kind::Constant &&
         r.Operand->ConstType->BaseType == TPSBaseType::S32;
}

// Whether PushInteger may run chain [c]: one Integer temporary, still live at the end, that
// steps assign and compute from Integer constants, global Integers and frame slots.
bool QuickOps::PushesInteger(const QuickChain& c) {
  constexpr uint8_t kNone = QuickChainOperand::kNone;
  // The computed temporary is the top one; those below it are pushed as they start out.
  const size_t count = c.RegTypes.size();
  if (count == 0 || c.RegTypes.back()->BaseType != TPSBaseType::S32 || c.Remain.size() != count)
    return false;
  for (size_t r = 0; r != count; ++r)
    if (c.Remain[r] != r) return false;
  for (const QuickChainStep& s : c.Steps) {
    if (IsStepsEnd(s.Run)) break;
    const QuickOperand& src = *s.Src.Operand;
    const bool integer = (src.OperandKind == Kind::Constant || src.OperandKind == Kind::Global) &&
                         src.ConstType->BaseType == TPSBaseType::S32 &&
                         (src.OperandKind == Kind::Constant || src.Data != nullptr);
    if (s.Stores || s.Dest.Reg != count - 1 || s.Src.Reg != kNone || s.Src.Base != kNone ||
        s.Src.Index != kNone || (!integer && src.OperandKind != Kind::Frame) ||
        s.StepKind == QuickChainStep::Kind::SetPointer ||
        (s.StepKind == QuickChainStep::Kind::Calc && s.Op >= kCalcOpWords.size()))
      return false;
  }
  return true;
}

QuickHandler QuickOps::PushIntegerFor(const QuickChain& c) {
  const bool below = c.RegTypes.size() > 1;
  // The steps and the end (see JoinChains).
  const size_t steps = c.Steps.size() - 1;
  bool shortChain =
      (steps == 1 || steps == 2) && c.Steps[0].StepKind == QuickChainStep::Kind::Assign;
  int op = kNoCalc;
  if (shortChain && steps == 2) {
    const QuickChainStep& s = c.Steps[1];
    op = s.Op;
    shortChain = s.StepKind == QuickChainStep::Kind::Calc &&
                 s.Src.Operand->OperandKind == Kind::Constant &&
                 (op == static_cast<int>(CalcOp::Add) || op == static_cast<int>(CalcOp::Sub));
  }
  for (const TPSTypeRec* type : c.RegTypes)
    shortChain = shortChain && type->SlotSize <= 2 * TPSTypeRec::kSlotAlign;
  if (!shortChain) return below ? PushInteger<true> : PushInteger<false>;
  switch (c.Steps[0].Src.Operand->OperandKind) {
    case Kind::Frame:
      return below ? PushShortFor<true, Kind::Frame>(op) : PushShortFor<false, Kind::Frame>(op);
    case Kind::Global:
      return below ? PushShortFor<true, Kind::Global>(op) : PushShortFor<false, Kind::Global>(op);
    default:
      return below ? PushShortFor<true, Kind::Constant>(op)
                   : PushShortFor<false, Kind::Constant>(op);
  }
}

// Whether PushGlobalRefs may run chain [c]: its steps point register after register, each a
// Pointer left on the stack, at a global variable that is no Pointer.
bool QuickOps::PointsAtGlobals(const QuickChain& c) {
  const size_t count = c.RegTypes.size();
  // The steps and the end (see JoinChains).
  if (count == 0 || c.Steps.size() != count + 1 || c.Remain.size() != count) return false;
  for (size_t r = 0; r != count; ++r) {
    const QuickChainStep& s = c.Steps[r];
    if (c.Remain[r] != r || s.Dest.Reg != r || s.Run != Threaded<PointAtGlobal> ||
        c.RegTypes[r]->BaseType != TPSBaseType::Pointer ||
        c.RegTypes[r]->SlotSize > 2 * TPSTypeRec::kSlotAlign)
      return false;
  }
  return true;
}

// The registers of [c] that are read, or pushed, before a step writes them whole:
// an assignment onto a number register (which copies or converts the whole value) or a
// SETPOINTER onto a Pointer register, from anything but the register itself.
std::vector<uint8_t> QuickOps::ZeroedRegisters(const QuickChain& c) {
  constexpr uint8_t kNone = QuickChainOperand::kNone;
  std::vector<bool> written(c.RegTypes.size(), false), zeroed(c.RegTypes.size(), false);
  auto read = [&](uint8_t r) {
    if (r != kNone && !written[r]) zeroed[r] = true;
  };
  for (const QuickChainStep& s : c.Steps) {
    for (uint8_t r : {s.Src.Reg, s.Src.Base, s.Src.Index, s.Dest.Base, s.Dest.Index})
      read(r);
    // An assignment onto a Pointer register stores through it.
    const bool whole =
        s.Dest.Reg != kNone && (s.StepKind == QuickChainStep::Kind::SetPointer ||
                                (s.StepKind == QuickChainStep::Kind::Assign && !s.Stores));
    if (whole)
      written[s.Dest.Reg] = true;
    else
      read(s.Dest.Reg);
  }
  // What the test at the end reads.
  if (c.Branches)
    for (const QuickChainOperand* o : {&c.Left, &c.Right})
      for (uint8_t r : {o->Reg, o->Base, o->Index})
        read(r);
  // What the chain pushes: where the store runs by the general rules, and at its end.
  for (const std::vector<uint8_t>* pushed : {&c.LiveAtStore, &c.Remain})
    for (uint8_t r : *pushed)
      read(r);
  std::vector<uint8_t> out;
  for (size_t r = 0; r < zeroed.size(); ++r)
    if (zeroed[r]) out.push_back(static_cast<uint8_t>(r));
  return out;
}

// A case statement over an Integer variable X as the compiler writes it: COMPARE into a
// Boolean T: X = <constant>; COND_NOT_GOTO T to the next such test; the arm; and so on, the
// last test's jump going past them all. Three tests or more, none but the first starting a
// line or being a checkpoint, make one step (Case) at the first.
void QuickOps::JoinCases(QuickProc& q) {
  constexpr auto kEqual = static_cast<uint8_t>(CompareOp::Equal);
  auto sameVar = [](const QuickOperand& a, const QuickOperand& b) {
    return a.OperandKind == b.OperandKind && a.Var == b.Var;
  };
  // Whether Insns[i] tests X against a constant into T as the first test [first] does.
  auto isTest = [&](size_t i, const QuickInsn& first) {
    if (i + 1 >= q.Insns.size()) return false;
    const QuickInsn &test = q.Insns[i], &jump = q.Insns[i + 1];
    return test.Run == CompareVars<kEqual, Tail::JumpIfFalse> &&
           test.C.OperandKind == Kind::Constant && sameVar(test.A, first.A) &&
           sameVar(test.B, first.B) && jump.TargetIndex != kNoTarget && jump.TargetIndex > i + 1 &&
           !jump.LineStart;
  };
  for (size_t i = 1; i + 1 < q.Insns.size(); ++i) {
    const QuickInsn& first = q.Insns[i];
    if (!isTest(i, first)) continue;
    QuickCase c;
    for (size_t at = i; isTest(at, first) && (at == i || Joinable(q.Insns[at]));
         at = q.Insns[at + 1].TargetIndex)
      c.Arms.push_back({LoadAs<int32_t>(q.Insns[at].C.Value), static_cast<uint32_t>(at + 1)});
    if (c.Arms.size() < 3) continue;
    // A table where it takes at most four entries per arm.
    int64_t low = c.Arms[0].Value, high = low;
    for (const QuickCase::Arm& arm : c.Arms) {
      low = std::min<int64_t>(low, arm.Value);
      high = std::max<int64_t>(high, arm.Value);
    }
    if (high - low < 4 * static_cast<int64_t>(c.Arms.size())) {
      c.Low = static_cast<int32_t>(low);
      c.Table.assign(static_cast<size_t>(high - low + 1), QuickCase::kNoArm);
      for (uint32_t k = static_cast<uint32_t>(c.Arms.size()); k-- > 0;)
        c.Table[static_cast<size_t>(c.Arms[k].Value - low)] = k;
    }
    q.Insns[i].Run = Case;
    q.Insns[i].Case = static_cast<uint32_t>(q.Cases.size());
    q.Cases.push_back(std::move(c));
  }
}

// The head of a case statement over an Integer variable, as the compiler writes it: the
// PUSHTYPE and ASSIGN of a copy of the variable (a chain PushShort takes), the PUSHTYPE of a
// Boolean and the first of the tests JoinCases joined, comparing the copy into the Boolean,
// none after the first starting a line or being a checkpoint.
void QuickOps::JoinCaseHeads(QuickProc& q) {
  constexpr auto kGlobalCopy = PushShort<false, Kind::Global, kNoCalc>;
  constexpr auto kFrameCopy = PushShort<false, Kind::Frame, kNoCalc>;
  for (size_t i = 1; i + 3 < q.Insns.size(); ++i) {
    QuickInsn& copy = q.Insns[i];
    if (copy.Run != kGlobalCopy && copy.Run != kFrameCopy) continue;
    const QuickChain& c = q.Chains[copy.Chain];
    const QuickInsn &boolean = q.Insns[i + 2], &test = q.Insns[i + 3];
    const bool alone = Joinable(q.Insns[i + 1]) && Joinable(boolean) && Joinable(test);
    const bool head =
        c.Span == 1 && c.RegTypes.size() == 1 && c.RegTypes[0]->BaseType == TPSBaseType::S32 &&
        boolean.Run == PushType && boolean.A.ConstType->BaseType == TPSBaseType::U8 &&
        boolean.A.ConstType->SlotSize <= 2 * TPSTypeRec::kSlotAlign && test.Run == Case &&
        test.B.OperandKind == Kind::Frame && test.B.Var == c.Base &&
        test.A.OperandKind == Kind::Frame && test.A.Var == c.Base + 1;
    if (alone && head)
      copy.Run = copy.Run == kGlobalCopy ? CaseHead<Kind::Global> : CaseHead<Kind::Frame>;
  }
}

QuickHandler QuickOps::PushShortCallFor(QuickHandler h, bool one) {
  constexpr int kAdd = static_cast<int>(CalcOp::Add), kSub = static_cast<int>(CalcOp::Sub);
  QuickHandler found = nullptr;
  auto pair = [&](auto below, auto kind, auto op) {
    constexpr bool B = decltype(below)::value;
    constexpr Kind K = decltype(kind)::value;
    constexpr int Op = decltype(op)::value;
    if (h != PushShort<B, K, Op>) return;
    if constexpr (B)
      found = one ? PushShortCall<B, K, Op, true> : PushShortCall<B, K, Op>;
    else
      found = PushShortCall<B, K, Op>;
  };
  auto ops = [&](auto below, auto kind) {
    pair(below, kind, std::integral_constant<int, kNoCalc>());
    pair(below, kind, std::integral_constant<int, kAdd>());
    pair(below, kind, std::integral_constant<int, kSub>());
  };
  auto kinds = [&](auto below) {
    ops(below, std::integral_constant<Kind, Kind::Frame>());
    ops(below, std::integral_constant<Kind, Kind::Global>());
    ops(below, std::integral_constant<Kind, Kind::Constant>());
  };
  kinds(std::true_type());
  kinds(std::false_type());
  return found;
}

// A chain PushShort takes, followed by the PUSHVAR of a frame slot and a CALL, neither
// starting a line or being a checkpoint: the chain's PUSHTYPE makes all three. Runs after
// PlaceOperands, which picks the PUSHVAR's handler.
// Where POPs follow the CALL and take only slots the site pushed, none of them needing
// release work as it pushes them, the CALL notes their bytes (QuickInsn::Packed).
void QuickOps::JoinCallSites(const TPSExec& e, QuickProc& q) {
  for (size_t i = 1; i + 1 < q.Insns.size(); ++i) {
    QuickInsn& in = q.Insns[i];
    // Only a PushShort's PUSHTYPE names a chain here (QuickInsn::Chain shares its place).
    if (PushShortCallFor(in.Run, false) == nullptr) continue;
    const QuickChain& c = q.Chains[in.Chain];
    const QuickHandler fused = PushShortCallFor(in.Run, SiteTemporaries(c, in, 2));
    // Without a temporary below the argument, PushShortCall knows its one temporary.
    if (c.RegTypes.size() == 1 && !SiteTemporaries(c, in, 1)) continue;
    const size_t var = i + c.Span + 1;
    if (var + 2 >= q.Insns.size()) continue;
    QuickInsn &push = q.Insns[var], &call = q.Insns[var + 1];
    // A temporary of the site's own as the PUSHVAR's slot has a value of zero, which no
    // Pointer may be followed from.
    const uint32_t own = push.A.Var - c.Base;
    if (push.Run != PushVar<Place::Frame> || call.Run != Call || !Joinable(push) ||
        !Joinable(call) || !CallSiteSizes(e, c) ||
        (own < c.RegTypes.size() && IsPointer(c.RegTypes[own])))
      continue;
    in.Run = fused;
    in.B = *c.Steps[0].Src.Operand;
    if (c.Steps.size() > 2) in.C = *c.Steps[1].Src.Operand;
    in.C.Var = c.Base;
    in.C.Sub = static_cast<uint32_t>(var - i);
    call.Packed = 0;
    const QuickInsn& pops = q.Insns[var + 2];
    // The site pushes its temporaries, then the Pointer; the POPs take them from the top.
    if (pops.Run != Pops || pops.Word > c.RegTypes.size() + 1) continue;
    uint64_t bytes = e.pointerType_->SlotSize;
    bool plain = true;
    for (size_t r = c.RegTypes.size() - (pops.Word - 1); r != c.RegTypes.size(); ++r) {
      const TPSTypeRec* type = c.RegTypes[r];
      plain = plain && !type->NeedsFinalize && type->BaseType != TPSBaseType::ReturnAddress;
      bytes += type->SlotSize;
    }
    if (plain) call.Packed = static_cast<uint32_t>(bytes);
  }
}

// POPs in a row (after a call, one for each argument), none but the first starting a line
// or being a checkpoint: the first pops them all. Runs after the joins that look for POPs.
void QuickOps::JoinPops(QuickProc& q) {
  for (size_t i = 1; i + 1 < q.Insns.size(); ++i) {
    if (q.Insns[i].Run != Pop) continue;
    uint32_t n = 1;
    while (i + n + 1 < q.Insns.size() && q.Insns[i + n].Run == Pop && Joinable(q.Insns[i + n]))
      ++n;
    if (n < 2) continue;
    q.Insns[i].Run = Pops;
    q.Insns[i].Word = n;
    i += n - 1;
  }
}

// ASSIGN and CALC of a global number variable, or of a number element of a global array
// indexed by an Integer, from a number constant or global, where no join took them: each gets
// a handler made for its kinds and operator (GlobalStep).
// Runs after the joins that look for these instructions' handlers.
void QuickOps::JoinGlobalSteps(QuickProc& q) {
  constexpr auto kCalcOps = std::make_integer_sequence<uint8_t, kCalcOpWords.size()>();
  for (QuickInsn& in : q.Insns) {
    const bool counter = in.A.OperandKind == Kind::Global && in.A.Data != nullptr &&
                         in.A.ConstType->BaseType == TPSBaseType::S32;
    if (in.Run == IncDec<1> && counter) in.Run = IncDecGlobal<1>;
    if (in.Run == IncDec<-1> && counter) in.Run = IncDecGlobal<-1>;
    const bool calc = in.Op < kCalcOpWords.size() && in.Run == CalcHandler(in.Op, kCalcOps);
    const bool item =
        in.A.OperandKind >= Kind::GlobalArrayByGlobal && IsNumberRegister(in.A.ConstType->BaseType);
    if ((!calc && in.Run != Assign<>) || (!IsNumberGlobal(in.A) && !item)) continue;
    const int op = calc ? in.Op : kAssignStep;
    const TPSBaseType d = in.A.ConstType->BaseType;
    QuickHandler run = nullptr;
    const TPSBaseType s = in.B.ConstType != nullptr ? in.B.ConstType->BaseType : d;
    if (in.B.OperandKind == Kind::Constant)
      run = item ? StepRoutine<Form::ItemFromConstant>(d, s, op)
                 : StepRoutine<Form::GlobalFromConstant>(d, s, op);
    else if (IsNumberGlobal(in.B))
      run = item ? StepRoutine<Form::ItemFromGlobal>(d, s, op)
                 : StepRoutine<Form::GlobalFromGlobal>(d, s, op);
    if (run != nullptr) in.Run = run;
  }
}

// ---- the executor's side ----

const QuickInsn kOutsideCode = [] {
  QuickInsn in;
  in.Run = QuickOps::Outside;
  in.Pos = kNoPosition;
  in.LineStart = true;
  in.Checkpoint = true;
  in.Notice = QuickInsn::kCheckpointNotice;
  return in;
}();
const QuickInsn kNoLine{};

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
  ++quickGeneration_;
  curQuick_ = nullptr;
  registerCode_.clear();
  registerTried_.clear();
  lastHead_ = nullptr;
}

}  // namespace tarvo::executor

namespace tarvo::executor {

// The handler of ASSIGN or CALC [in] made for the places of its operands A and B.
template <QuickOps::Place A, QuickOps::Place B, uint8_t... Ops>
QuickHandler QuickOps::PlacedHandler(const QuickInsn& in, std::integer_sequence<uint8_t, Ops...>) {
  static constexpr QuickHandler kCalcByOp[] = {CalcBy<Ops, A, B>...};
  return in.Run == Assign<> ? Assign<A, B> : kCalcByOp[in.Op];
}

template <unsigned... Pairs>
QuickHandler QuickOps::PlacedFor(const QuickInsn& in, unsigned pair) {
  constexpr auto kCalcOps = std::make_integer_sequence<uint8_t, kCalcOpWords.size()>();
  QuickHandler run = in.Run;
  auto take = [&](unsigned candidate, QuickHandler placed) {
    if (pair == candidate) run = placed;
  };
  (take(Pairs, PlacedHandler<Place(Pairs / 8), Place(Pairs % 8)>(in, kCalcOps)), ...);
  return run;
}

// Gives the PUSHVARs of variables, and the ASSIGNs and CALCs still on their general handlers
// between variables, elements of global arrays and constants, handlers made for those
// places. Runs last: the
// joins look for the general handlers.
void QuickOps::PlaceOperands(QuickProc& q) {
  constexpr auto kCalcOps = std::make_integer_sequence<uint8_t, kCalcOpWords.size()>();
  for (QuickInsn& in : q.Insns) {
    const Place a = PlaceOf(in.A), b = PlaceOf(in.B);
    if (in.Run == PushVar<> && a == Place::Frame) in.Run = PushVar<Place::Frame>;
    if (in.Run == PushVar<> && a == Place::Global) in.Run = PushVar<Place::Global>;
    const bool calc = in.Op < kCalcOpWords.size() && in.Run == CalcHandler(in.Op, kCalcOps);
    if (!calc && in.Run != Assign<>) continue;
    in.Run = PlacedFor<Pair(Place::Global, Place::Frame), Pair(Place::Frame, Place::Global),
                       Pair(Place::Frame, Place::Frame), Pair(Place::Frame, Place::Constant),
                       Pair(Place::Global, Place::Global), Pair(Place::Global, Place::Constant),
                       Pair(Place::Frame, Place::Item), Pair(Place::Item, Place::Frame),
                       Pair(Place::Item, Place::Item), Pair(Place::Item, Place::Constant)>(
        in, Pair(a, b));
  }
}

}  // namespace tarvo::executor
