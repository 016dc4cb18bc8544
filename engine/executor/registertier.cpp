// The register tier: the steps made from a register form, and the run of them on the frame in
// place.
#include "engine/executor/registertier.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "engine/executor/accessors.h"
#include "engine/executor/bytecode.h"
#include "engine/executor/exec.h"
#include "engine/executor/extended.h"
#include "engine/executor/fastarith.h"
#include "engine/executor/procrec.h"
#include "engine/executor/pstext.h"
#include "engine/executor/quickcode.h"
#include "engine/executor/routines.h"
#include "engine/executor/typerec.h"
#include "engine/executor/valuelayout.h"

namespace tarvo::executor {

namespace {

bool IsInt(TPSBaseType bt) {
  return IsSmallIntBaseType(bt) || bt == TPSBaseType::S64;
}
bool IsReal(TPSBaseType bt) {
  return bt == TPSBaseType::Single || bt == TPSBaseType::Double || bt == TPSBaseType::Extended;
}

// Where [p] is found at run time; false for what the tier does not read (an element or field,
// a Pointer temporary followed).
bool MakeOperand(const TPSExec& exec, const RegisterForm& form, RegisterCode& code,
                 const RegPlace& p, RegOperand& out) {
  if (p.From == RegPlace::Base::None) return true;
  if (p.Sel != RegPlace::Select::Whole || p.Type == nullptr) return false;
  out.Kind = p.Type->BaseType;
  out.Type = p.Type;
  switch (p.From) {
    case RegPlace::Base::Frame:
      out.Slot = p.Number;
      if (p.Through) {
        if (p.Number >= 0) return false;
        out.How = RegOperand::Way::ThroughParam;
      } else {
        out.How = KeptInCell(p.Type) ? RegOperand::Way::Cell : RegOperand::Way::Frame;
      }
      return true;
    case RegPlace::Base::Global: {
      if (p.Through) return false;
      TPSOwnedValue* g = exec.VarByNumber(static_cast<uint32_t>(p.Number));
      if (g == nullptr) return false;
      out.How = RegOperand::Way::Fixed;
      out.Address = g->Data();
      return true;
    }
    case RegPlace::Base::Const: {
      const RegConstant& c = form.Constants[p.Number];
      const auto* b = reinterpret_cast<const uint8_t*>(c.Bytes.data());
      unsigned char* value = code.Constants[p.Number].Bytes;
      out.How = RegOperand::Way::Fixed;
      out.Address = value;
      if (out.Kind == TPSBaseType::Extended) {
        StoreAs(value, ExtendedFromBytes(b));
      } else if (out.Kind == TPSBaseType::String) {
        code.Texts[p.Number] = c.Bytes.substr(4);
        out.How = RegOperand::Way::Text;
        out.Slot = p.Number;
      } else if (ConstantEncoding(out.Kind).Kind == ValueEncoding::Fixed &&
                 c.Bytes.size() <= sizeof code.Constants[0].Bytes) {
        std::memcpy(value, b, c.Bytes.size());
      } else {
        return false;
      }
      return true;
    }
    case RegPlace::Base::None:
      break;
  }
  return false;
}

// The handler for [r], by its kind and its operands' kinds; Leave for what has none.
RegRun PickRun(const RegInsn& r, RegStep& s) {
  const TPSBaseType d = s.Dst.Kind, a = s.A.Kind, b = s.B.Kind;
  switch (r.Op) {
    case RegOp::Init:
      return RegRun::Init;
    case RegOp::Drop:
      return RegRun::Drop;
    case RegOp::Move:
      if (d == a && IsPlainCopyKind(d)) {
        s.Size = static_cast<uint32_t>(r.Dst.Type->NativeSize);
        return RegRun::Copy;
      }
      if ((d == TPSBaseType::Double || d == TPSBaseType::Extended) &&
          (a == TPSBaseType::S32 || a == TPSBaseType::Double || a == TPSBaseType::Extended))
        return RegRun::Real;
      if (IsInt(d) && IsInt(a)) return RegRun::IntMove;
      return RegRun::Leave;
    case RegOp::Arith: {
      s.Work = r.Kind;
      const TPSBaseType w = r.Kind;
      // The result goes into the destination's kind as the store of a temporary would put
      // it there: integers cut to its width, an Extended rounded to a Double.
      const bool stores = d == w || (IsInt(w) && IsInt(d)) ||
                          (w == TPSBaseType::Extended && d == TPSBaseType::Double);
      if (a != w || !stores) return RegRun::Leave;
      if (w == TPSBaseType::S32 && b == TPSBaseType::S32) return RegRun::ArithS32;
      if (w == TPSBaseType::S64 && IsInt(b) && r.Operator <= static_cast<uint8_t>(CalcOp::Xor))
        return RegRun::ArithS64;
      // The other widths, worked on 32 bits with the operand's low 32 bits, as the general
      // rules do.
      if (IsSmallIntBaseType(w) && IsInt(b) && r.Operator <= static_cast<uint8_t>(CalcOp::Xor))
        return RegRun::ArithSmall;
      if (r.Operator > static_cast<uint8_t>(CalcOp::Div)) return RegRun::Leave;
      if (w == TPSBaseType::Double &&
          (b == TPSBaseType::S32 || b == TPSBaseType::Double || b == TPSBaseType::Extended))
        return RegRun::ArithDouble;
      if (w == TPSBaseType::Extended &&
          (b == TPSBaseType::S32 || b == TPSBaseType::Double || b == TPSBaseType::Extended))
        return RegRun::ArithExtended;
      return RegRun::Leave;
    }
    case RegOp::Compare:
    case RegOp::Branch: {
      if (r.Operator > static_cast<uint8_t>(CompareOp::Equal)) return RegRun::Leave;
      s.Branch = r.Op == RegOp::Branch;
      s.Store = r.Op == RegOp::Compare || r.Keep;
      if (s.Store && !IsSmallIntBaseType(d)) return RegRun::Leave;
      // The rule is the left operand's, as the general comparison picks it.
      if (a == TPSBaseType::S32 && b == TPSBaseType::S32) return RegRun::CompareS32;
      if (a == TPSBaseType::S64 && IsInt(b)) return RegRun::CompareS64;
      if (IsReal(a) && (IsReal(b) || IsInt(b))) return RegRun::CompareReal;
      if (a == TPSBaseType::String && b == TPSBaseType::String) return RegRun::CompareText;
      return RegRun::Leave;
    }
    case RegOp::Test:
      return IsSmallIntBaseType(a) ? RegRun::Test : RegRun::Leave;
    case RegOp::Jump:
      return RegRun::Jump;
    case RegOp::Inc:
    case RegOp::Dec:
      s.Delta = r.Op == RegOp::Inc ? 1 : -1;
      return IsInt(d) ? RegRun::Step : RegRun::Leave;
    case RegOp::Ref:
      // A reference to a plain variable, pushed for a call.
      if (r.Dst.From != RegPlace::Base::Frame || r.Dst.Number != static_cast<int32_t>(r.DepthOut) ||
          r.DepthOut != r.DepthIn + 1 || r.A.Through || a == TPSBaseType::Pointer ||
          s.A.How == RegOperand::Way::Text || s.A.How == RegOperand::Way::None ||
          r.A.From == RegPlace::Base::Const)
        return RegRun::Leave;
      return RegRun::Ref;
    default:
      return RegRun::Leave;
  }
}

// Whether the decoded form runs the work of [s] by the general rules: Int64 and the integer
// widths other than Integer, conversions between them, comparisons of reals and of texts.
bool ByGeneralRules(const RegStep& s) {
  switch (s.Run) {
    case RegRun::ArithS64:
    case RegRun::CompareS64:
    case RegRun::CompareReal:
    case RegRun::CompareText:
    case RegRun::IntMove:
      return true;
    case RegRun::ArithSmall:
      return s.Work != TPSBaseType::S32 || s.B.Kind != TPSBaseType::S32;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<RegisterCode> BuildRegisterCode(const TPSExec& exec, uint32_t procNo) {
  const RegisterForm form = TranslateToRegisters(exec, procNo);
  if (!form.Accepted) return nullptr;
  auto code = std::make_unique<RegisterCode>();
  code->Params = form.Params;
  code->Frames = form.Frames;
  code->Constants.resize(form.Constants.size());
  code->Texts.resize(form.Constants.size());
  code->Cells.resize(form.Params.size() + form.MaxDepth + 2);
  code->CellTypes.resize(code->Cells.size());
  const auto& proc = static_cast<const TPSInternalProcRec&>(*exec.Procs()[procNo]);
  code->EntryAt.assign(proc.CodeLength() + 1, RegisterCode::kNoEntry);
  code->Steps.resize(form.Insns.size());
  bool any = false;
  for (size_t i = 0; i < form.Insns.size(); ++i) {
    const RegInsn& r = form.Insns[i];
    RegStep& s = code->Steps[i];
    s.Pos = r.Pos;
    s.Operator = r.Operator;
    s.Negate = r.Negate;
    s.LineStart = r.LineStart;
    s.Target = r.Target;
    s.DepthIn = r.DepthIn;
    s.DepthOut = r.DepthOut;
    {
      auto f = std::lower_bound(code->Frames.begin(), code->Frames.end(), r.Pos,
                                [](const RegFrame& x, uint32_t p) { return x.Pos < p; });
      if (f != code->Frames.end() && f->Pos == r.Pos) s.Frame = &*f;
    }
    if (r.DepthOut > r.DepthIn) {
      const RegFrame* out = form.FrameAt(r.End);
      if (out == nullptr || out->Slots.size() < r.DepthOut) continue;
      s.PushAt = static_cast<uint32_t>(code->PushTypes.size());
      s.PushCount = r.DepthOut - r.DepthIn;
      code->PushTypes.insert(code->PushTypes.end(), out->Slots.begin() + r.DepthIn,
                             out->Slots.begin() + r.DepthOut);
    }
    if (!MakeOperand(exec, form, *code, r.Dst, s.Dst) ||
        !MakeOperand(exec, form, *code, r.A, s.A) || !MakeOperand(exec, form, *code, r.B, s.B))
      continue;
    if (r.Op == RegOp::Init || r.Op == RegOp::Drop) s.Dst = {};
    s.Run = PickRun(r, s);
    if (s.Run != RegRun::Leave && s.Run != RegRun::Jump && s.Run != RegRun::Drop &&
        s.Run != RegRun::Init)
      any = true;
  }
  // Loops: a jump or branch back to a head whose steps up to it all have handlers, one of
  // them at least for work the decoded form leaves to the general rules (its own inline
  // paths, for Integers, Doubles and Extendeds, run the rest at least as fast).
  for (size_t j = 0; j < code->Steps.size(); ++j) {
    const RegStep& s = code->Steps[j];
    const bool jumps = s.Run == RegRun::Jump || s.Run == RegRun::Test || s.Branch;
    if (!jumps || s.Target > j) continue;
    bool whole = true, general = false;
    for (size_t k = s.Target; k <= j && whole; ++k) {
      whole = code->Steps[k].Run != RegRun::Leave;
      general = general || ByGeneralRules(code->Steps[k]);
    }
    const RegStep& head = code->Steps[s.Target];
    if (whole && general && (s.Target == 0 || code->Steps[s.Target - 1].Pos != head.Pos))
      code->EntryAt[head.Pos] = s.Target;
  }
  if (!any) return nullptr;
  return code;
}

bool KeptInCell(const TPSTypeRec* type) {
  return !type->NeedsFinalize && type->NativeSize <= sizeof(RegisterCode::Cell);
}

// The run of the steps; a friend of the executor.
//
// The frame's slots of the kinds kept in cells (and the by-value parameters) are read and
// written in the code's cells while the tier runs: they are copied in when it starts, and out
// again, with the slots pushed since (frame offsets real+1..depth, which exist only in their
// cells) pushed with their values, in order, before anything else could look at the frame:
// when the tier leaves, or makes a reference to a slot. A slot is pushed to a cell only where
// the push's fast path has room for it and every cell pushed before it, so pushing them later
// cannot fail; a slot of another kind is pushed onto the stack, after the cells.
struct RegisterTier {
  struct Run {
    TPSExec& e;
    RegisterCode& code;
    // Cells by frame offset (negative for the parameters).
    RegisterCode::Cell* cells;
    const TPSTypeRec** types;
    uint32_t real;
    uint32_t depth;
    uint64_t cellBytes = 0;
  };

  static TPSSlot& StackSlot(TPSExec& e, int32_t offset) {
    return const_cast<TPSSlot&>(e.stack_[static_cast<int64_t>(uint32_t(e.frameBase_ + offset))]);
  }

  [[gnu::always_inline]] static void* Address(Run& r, const RegOperand& o) {
    switch (o.How) {
      case RegOperand::Way::Cell:
        return r.cells[o.Slot].Bytes;
      case RegOperand::Way::ThroughParam:
        return LoadAs<void*>(r.cells[o.Slot].Bytes);
      case RegOperand::Way::Frame:
        return StackSlot(r.e, o.Slot).SlotData;
      default:
        return o.Address;
    }
  }

  static uint32_t Depth(const TPSExec& e) { return e.stack_.Count() - e.frameBase_ - 1; }

  // Copies the cells of the slots on the stack into them, and pushes those after.
  static void Settle(Run& r) {
    const int32_t params = static_cast<int32_t>(r.code.Params.size());
    for (int32_t d = -params; d <= static_cast<int32_t>(r.real); ++d) {
      const TPSTypeRec* t = r.types[d];
      if (t != nullptr && d != 0)
        std::memcpy(StackSlot(r.e, d).SlotData, r.cells[d].Bytes, t->NativeSize);
    }
    for (uint32_t d = r.real + 1; d <= r.depth; ++d) {
      const TPSTypeRec* t = r.types[d];
      void* data = r.e.stack_.Push(t);
      std::memcpy(data, r.cells[d].Bytes, t->NativeSize);
    }
    r.real = r.depth;
    r.cellBytes = 0;
  }

  static bool Push(Run& r, const TPSTypeRec* t) {
    const uint32_t d = r.depth + 1;
    if (KeptInCell(t) && r.e.stack_.FitsHere(r.cellBytes + t->SlotSize, d - r.real)) {
      std::memset(r.cells[d].Bytes, 0, sizeof r.cells[d].Bytes);
      r.types[d] = t;
      r.cellBytes += t->SlotSize;
      r.depth = d;
      return true;
    }
    Settle(r);
    void* data = r.e.stack_.Push(t);
    if (data == nullptr) return false;
    if (KeptInCell(t)) std::memset(r.cells[d].Bytes, 0, sizeof r.cells[d].Bytes);
    r.types[d] = KeptInCell(t) ? t : nullptr;
    r.depth = r.real = d;
    return true;
  }

  static void Pop(Run& r) {
    if (r.depth > r.real) {
      r.cellBytes -= r.types[r.depth]->SlotSize;
    } else {
      r.e.stack_.Pop();
      --r.real;
    }
    r.types[r.depth] = nullptr;
    --r.depth;
  }

  // The cells of the frame at the entry step [s], filled from the stack.
  static Run Start(TPSExec& e, RegisterCode& code, const RegStep& s) {
    const int32_t params = static_cast<int32_t>(code.Params.size());
    Run r{e, code, code.Cells.data() + params, code.CellTypes.data() + params, Depth(e), Depth(e)};
    for (const RegParam& p : code.Params) {
      const void* data = StackSlot(e, p.Offset).SlotData;
      if (p.ByRef) {
        StoreAs(r.cells[p.Offset].Bytes, static_cast<const TPSPointerValue*>(data)->Address);
        r.types[p.Offset] = nullptr;
      } else {
        r.types[p.Offset] = KeptInCell(p.Type) ? p.Type : nullptr;
        if (r.types[p.Offset]) std::memcpy(r.cells[p.Offset].Bytes, data, p.Type->NativeSize);
      }
    }
    r.types[0] = nullptr;
    for (uint32_t d = 1; d <= r.depth; ++d) {
      const TPSTypeRec* t = s.Frame->Slots[d - 1];
      r.types[d] = KeptInCell(t) ? t : nullptr;
      if (r.types[d])
        std::memcpy(r.cells[d].Bytes, StackSlot(e, static_cast<int32_t>(d)).SlotData,
                    t->NativeSize);
    }
    return r;
  }

  // Whether the parameters are in the slots the form expects: by value, or a Pointer to a
  // value of the declared kind.
  static bool ParamsFit(const TPSExec& e, const RegisterCode& code) {
    for (const RegParam& p : code.Params) {
      const uint32_t index = e.frameBase_ + p.Offset;
      if (e.frameBase_ == kNoFrame || !e.stack_.Holds(index)) return false;
      const TPSSlot& slot = e.stack_[index];
      if (!p.ByRef) {
        if (slot.SlotType->BaseType != p.Type->BaseType) return false;
        continue;
      }
      if (slot.SlotType->BaseType != TPSBaseType::Pointer) return false;
      const auto& ptr = *static_cast<const TPSPointerValue*>(slot.SlotData);
      if (ptr.Address == nullptr || ptr.Type == nullptr || ptr.Type->BaseType != p.Type->BaseType)
        return false;
    }
    return true;
  }

  static int64_t LoadInt(const void* p, TPSBaseType bt) {
    if (bt == TPSBaseType::S64) return LoadAs<int64_t>(p);
    int64_t v = 0;
    LoadSmallInteger(p, bt, v);
    return v;
  }

  static long double LoadReal(const void* p, TPSBaseType bt) {
    switch (bt) {
      case TPSBaseType::Single:
        return LoadAs<float>(p);
      case TPSBaseType::Double:
        return LoadAs<double>(p);
      case TPSBaseType::Extended:
        return LoadAs<long double>(p);
      default:
        return static_cast<long double>(LoadInt(p, bt));
    }
  }

  static std::string_view TextOf(Run& r, const RegOperand& o) {
    if (o.How == RegOperand::Way::Text) return r.code.Texts[o.Slot];
    return static_cast<const PSString*>(Address(r, o))->view();
  }

  // Integer arithmetic as the general rules do it on 32 or 64 bits; false for a division by
  // 0 or -1, which they judge themselves.
  template <class U>
  static bool Integer(U x, U y, uint8_t op, bool isSigned, U& out) {
    using S = std::make_signed_t<U>;
    constexpr U kShift = sizeof(U) * 8 - 1;
    switch (static_cast<CalcOp>(op)) {
      case CalcOp::Add:
        out = x + y;
        return true;
      case CalcOp::Sub:
        out = x - y;
        return true;
      case CalcOp::Mul:
        out = x * y;
        return true;
      case CalcOp::Div:
      case CalcOp::Mod: {
        const bool div = op == static_cast<uint8_t>(CalcOp::Div);
        if (y == 0 || (isSigned && static_cast<S>(y) == -1)) return false;
        if (!isSigned) {
          out = div ? x / y : x % y;
        } else {
          const S sx = static_cast<S>(x), sy = static_cast<S>(y);
          out = static_cast<U>(div ? sx / sy : sx % sy);
        }
        return true;
      }
      case CalcOp::Shl:
        out = x << (y & kShift);
        return true;
      case CalcOp::Shr:
        out = x >> (y & kShift);
        return true;
      case CalcOp::And:
        out = x & y;
        return true;
      case CalcOp::Or:
        out = x | y;
        return true;
      case CalcOp::Xor:
        out = x ^ y;
        return true;
      default:
        return false;
    }
  }

  // Stores the small integer [v] into [d] of kind [bt], cut to its width.
  static void StoreSmall(void* d, TPSBaseType bt, uint32_t v) {
    switch (bt) {
      case TPSBaseType::U8:
      case TPSBaseType::S8:
        StoreAs(d, static_cast<uint8_t>(v));
        return;
      case TPSBaseType::U16:
      case TPSBaseType::S16:
        StoreAs(d, static_cast<uint16_t>(v));
        return;
      default:
        StoreAs(d, v);
        return;
    }
  }

  // An integer stored into a variable of integer kind [bt], as an assignment stores it: the
  // low bits that fit.
  static void StoreInt(void* d, TPSBaseType bt, int64_t v) {
    if (bt == TPSBaseType::S64)
      StoreAs(d, v);
    else
      StoreSmall(d, bt, static_cast<uint32_t>(v));
  }

  // The work of step [s]; false where it must leave the tier, nothing written.
  [[gnu::always_inline]] static bool Work(Run& r, const RegStep& s, uint32_t& next) {
    switch (s.Run) {
      case RegRun::Leave:
        return false;
      case RegRun::Init:
      case RegRun::Drop:
        return true;
      case RegRun::Copy:
        CopyPlain(Address(r, s.Dst), Address(r, s.A), s.Size);
        return true;
      case RegRun::Real:
        return AssignRealFast(Address(r, s.Dst), s.Dst.Kind, Address(r, s.A), s.A.Kind);
      case RegRun::IntMove:
        StoreInt(Address(r, s.Dst), s.Dst.Kind, LoadInt(Address(r, s.A), s.A.Kind));
        return true;
      case RegRun::ArithS32: {
        uint32_t v = LoadAs<uint32_t>(Address(r, s.A));
        if (!CalcS32Fast(&v, LoadAs<uint32_t>(Address(r, s.B)), s.Operator)) return false;
        if (s.Dst.Kind == TPSBaseType::S32)
          StoreAs(Address(r, s.Dst), v);
        else
          StoreInt(Address(r, s.Dst), s.Dst.Kind, static_cast<int32_t>(v));
        return true;
      }
      case RegRun::ArithSmall: {
        const bool isSigned =
            s.Work == TPSBaseType::S8 || s.Work == TPSBaseType::S16 || s.Work == TPSBaseType::S32;
        const auto x = static_cast<uint32_t>(LoadInt(Address(r, s.A), s.A.Kind));
        const auto y = static_cast<uint32_t>(LoadInt(Address(r, s.B), s.B.Kind));
        uint32_t v;
        if (!Integer<uint32_t>(x, y, s.Operator, isSigned, v)) return false;
        // Cut to the width worked in, then stored as that kind's value.
        alignas(8) unsigned char worked[8] = {};
        StoreSmall(worked, s.Work, v);
        StoreInt(Address(r, s.Dst), s.Dst.Kind, LoadInt(worked, s.Work));
        return true;
      }
      case RegRun::ArithS64: {
        uint64_t v;
        if (!Integer<uint64_t>(LoadAs<uint64_t>(Address(r, s.A)),
                               static_cast<uint64_t>(LoadInt(Address(r, s.B), s.B.Kind)),
                               s.Operator, true, v))
          return false;
        StoreInt(Address(r, s.Dst), s.Dst.Kind, static_cast<int64_t>(v));
        return true;
      }
      case RegRun::ArithDouble: {
        alignas(16) unsigned char v[16];
        std::memcpy(v, Address(r, s.A), sizeof(double));
        if (!CalcDoubleFast(v, Address(r, s.B), s.B.Kind, s.Operator)) return false;
        std::memcpy(Address(r, s.Dst), v, sizeof(double));
        return true;
      }
      case RegRun::ArithExtended: {
        long double v = LoadAs<long double>(Address(r, s.A));
        if (!CalcExtendedFast(&v, Address(r, s.B), s.B.Kind, s.Operator)) return false;
        if (s.Dst.Kind == TPSBaseType::Double)
          StoreAs(Address(r, s.Dst), static_cast<double>(v));
        else
          StoreAs(Address(r, s.Dst), v);
        return true;
      }
      case RegRun::CompareS32:
      case RegRun::CompareS64:
      case RegRun::CompareReal:
      case RegRun::CompareText: {
        bool truth;
        if (s.Run == RegRun::CompareText) {
          truth = Ordering(s.Operator, TextOf(r, s.A), TextOf(r, s.B));
        } else {
          const void* a = Address(r, s.A);
          const void* b = Address(r, s.B);
          if (s.Run == RegRun::CompareS32)
            truth = CompareS32(s.Operator, LoadAs<int32_t>(a), LoadAs<int32_t>(b));
          else if (s.Run == RegRun::CompareS64)
            truth = Ordering(s.Operator, LoadAs<int64_t>(a), LoadInt(b, s.B.Kind));
          else
            truth = Ordering(s.Operator, LoadReal(a, s.A.Kind), LoadReal(b, s.B.Kind));
        }
        if (s.Store) StoreSmall(Address(r, s.Dst), s.Dst.Kind, truth ? 1 : 0);
        if (s.Branch && truth != s.Negate) next = s.Target;
        return true;
      }
      case RegRun::Test: {
        const int64_t v = LoadInt(Address(r, s.A), s.A.Kind);
        if ((v != 0) != s.Negate) next = s.Target;
        return true;
      }
      case RegRun::Jump:
        next = s.Target;
        return true;
      case RegRun::Step:
        return AddToInteger(Address(r, s.Dst), s.Dst.Kind, s.Delta);
      case RegRun::Ref: {
        // The slot referred to must be where the reference will find it later.
        Settle(r);
        auto* p = static_cast<TPSPointerValue*>(Address(r, s.Dst));
        const bool frame = s.A.How == RegOperand::Way::Frame || s.A.How == RegOperand::Way::Cell;
        const TPSTypeRec* type = frame ? StackSlot(r.e, s.A.Slot).SlotType : s.A.Type;
        void* target = frame ? StackSlot(r.e, s.A.Slot).SlotData : s.A.Address;
        *p = TPSPointerValue{target, type, 0};
        return true;
      }
    }
    return false;
  }

  // Runs from step [at] until a step leaves; pos_ is then that step's position, and the frame
  // is on the value stack as the frame map has it there.
  static void Go(TPSExec& e, RegisterCode& code, uint32_t at, bool lines) {
    const RegStep* steps = code.Steps.data();
    const TPSTypeRec* const* pushTypes = code.PushTypes.data();
    Run r = Start(e, code, steps[at]);
    uint32_t i = at;
    for (;;) {
      const RegStep& s = steps[i];
      if (lines && s.LineStart) {
        const QuickProc& q = *e.curQuick_;
        e.quietLine_ = &q.Insns[q.IndexAt[s.Pos]];
      }
      uint32_t pushed = 0;
      while (pushed < s.PushCount && Push(r, pushTypes[s.PushAt + pushed]))
        ++pushed;
      uint32_t next = i + 1;
      if (pushed < s.PushCount || !Work(r, s, next)) {
        for (uint32_t u = 0; u < pushed; ++u)
          Pop(r);
        Settle(r);
        e.pos_ = s.Pos;
        return;
      }
      while (r.depth > s.DepthOut)
        Pop(r);
      if (next <= i &&
          (e.stopSignal_->load(std::memory_order_relaxed) || e.status_ != TPSStatus::Running)) {
        // A loop goes round: the run loop sees a stop request or a pause at its head.
        Settle(r);
        e.pos_ = steps[next].Pos;
        return;
      }
      i = next;
    }
  }

  // The register code of the current procedure, made on the first ask; null for none.
  static RegisterCode* CodeFor(TPSExec& e) {
    const TPSInternalProcRec* proc = e.curProc_;
    if (proc == nullptr) return nullptr;
    const uint32_t no = proc->ProcNo;
    if (no >= e.registerCode_.size()) {
      e.registerCode_.resize(e.procs_.size());
      e.registerTried_.resize(e.procs_.size(), false);
    }
    if (!e.registerTried_[no]) {
      e.registerTried_[no] = true;
      e.registerCode_[no] = BuildRegisterCode(e, no);
    }
    return e.registerCode_[no].get();
  }

  static uint32_t EntryAt(TPSExec& e, uint32_t pos) {
    const RegisterCode* code = CodeFor(e);
    if (code == nullptr || pos >= code->EntryAt.size()) return RegisterCode::kNoEntry;
    return code->EntryAt[pos];
  }

  // At a checkpoint of the run loop: runs the register code of the current procedure from
  // the current position, if it has an entry there. False when it does not run.
  static bool Enter(TPSExec& e, bool lines) {
    const uint32_t at = EntryAt(e, e.pos_);
    if (at == RegisterCode::kNoEntry) return false;
    RegisterCode& code = *e.registerCode_[e.curProc_->ProcNo];
    if (Depth(e) != code.Steps[at].DepthIn || !ParamsFit(e, code)) return false;
    ++e.registerRuns_;
    Go(e, code, at, lines);
    return true;
  }
};

bool TPSExec::HasRegisterEntry(uint32_t pos) {
  return RegisterTier::EntryAt(*this, pos) != RegisterCode::kNoEntry;
}

bool TPSExec::EnterRegisterTier(bool lines) {
  return RegisterTier::Enter(*this, lines);
}

}  // namespace tarvo::executor
