// Translation of a procedure's bytecode to its register form: decoding, the abstract
// interpretation of the value stack, the rule per opcode and value kind, and the rewrites that
// join neighbouring instructions.
#include "engine/executor/registerform.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string_view>

#include "engine/executor/bytecode.h"
#include "engine/executor/bytereader.h"
#include "engine/executor/exec.h"
#include "engine/executor/procrec.h"
#include "engine/executor/typerec.h"

namespace tarvo::executor {

bool RegPlace::Uses(int32_t offset) const {
  return (From == Base::Frame && Number == offset) ||
         (Sel == Select::Indexed && IndexFrom == Base::Frame && IndexNumber == offset);
}

const RegFrame* RegisterForm::FrameAt(uint32_t pos) const {
  auto it = std::lower_bound(Frames.begin(), Frames.end(), pos,
                             [](const RegFrame& f, uint32_t p) { return f.Pos < p; });
  return it != Frames.end() && it->Pos == pos ? &*it : nullptr;
}

namespace {

// A variable operand as the bytecode writes it.
struct RawOperand {
  OperandKind Kind = OperandKind::Var;
  uint32_t Number = 0;
  uint32_t Key = 0;       // Element: field or element number; IndexedElement: index variable
  uint32_t Constant = 0;  // Const: index into the form's constants
};

struct RawInsn {
  uint32_t Pos = 0;
  uint32_t Next = 0;
  Opcode Op = Opcode::SETSTACKTYPE;
  bool Skip = false;  // a no-operation byte
  uint8_t Sub = 0;    // operator, or the flag byte of SETFLAG
  RawOperand V[3];
  uint32_t Word = 0;  // type number, procedure number
  uint32_t Target = 0;
};

// What the abstract interpretation knows of a stack slot.
struct SlotInfo {
  const TPSTypeRec* Type = nullptr;
  // For a Pointer slot: the type it refers to, or null when unknown; and whether it may own a
  // copy (SETCOPYPOINTER), which its POP releases.
  const TPSTypeRec* Target = nullptr;
  bool MayOwn = false;
  bool operator==(const SlotInfo&) const = default;
};

using FrameState = std::vector<SlotInfo>;

bool IsNumberKind(TPSBaseType bt) {
  return IsSmallIntBaseType(bt) || bt == TPSBaseType::S64 || bt == TPSBaseType::Single ||
         bt == TPSBaseType::Double || bt == TPSBaseType::Extended;
}

class Translator {
 public:
  Translator(const TPSExec& exec, uint32_t procNo, const std::vector<bool>* lineStarts,
             const RegRewrites& rewrites)
      : exec_(exec), lineStarts_(lineStarts), rewrites_(rewrites) {
    form_.ProcNo = procNo;
  }

  RegisterForm Run() {
    const auto& procs = exec_.Procs();
    if (form_.ProcNo >= procs.size() || procs[form_.ProcNo]->IsExternal()) {
      Fail(0, "no script procedure");
      return std::move(form_);
    }
    proc_ = static_cast<const TPSInternalProcRec*>(procs[form_.ProcNo].get());
    // What the executor pushes for references: the program's first Pointer type.
    pointerType_ = PlainType(TPSBaseType::Pointer);
    for (const auto& t : exec_.Types()) {
      if (t->BaseType == TPSBaseType::Pointer) {
        pointerType_ = t.get();
        break;
      }
    }
    if (!ReadParams() || !Decode() || !Interpret() || !Translate()) return std::move(form_);
    Rewrite();
    Compact();
    form_.Accepted = true;
    return std::move(form_);
  }

 private:
  bool Fail(uint32_t pos, std::string why) {
    if (form_.Refusal.empty()) {
      form_.Refusal = std::move(why);
      form_.RefusalPos = pos;
    }
    form_.Accepted = false;
    form_.Insns.clear();
    return false;
  }

  const TPSTypeRec* TypeNo(int64_t n) const {
    const auto& types = exec_.Types();
    return n >= 0 && static_cast<uint64_t>(n) < types.size() ? types[n].get() : nullptr;
  }

  // ---- parameters ----

  // The declaration: the result's type number or -1, then " @n" (by value) or " !n" (by
  // reference) per parameter, in order. The result reference is the slot just below the frame
  // base, the parameters below it.
  bool ReadParams() {
    if (proc_->PublicDecl.empty()) return Fail(0, "no declaration");
    std::string_view decl = proc_->PublicDecl;
    std::vector<std::string_view> words;
    for (size_t at = 0; at < decl.size();) {
      size_t end = decl.find(' ', at);
      if (end == std::string_view::npos) end = decl.size();
      if (end > at) words.push_back(decl.substr(at, end - at));
      at = end + 1;
    }
    auto number = [](std::string_view w, int64_t& out) {
      auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
      return ec == std::errc() && p == w.data() + w.size();
    };
    int64_t result;
    if (words.empty() || !number(words[0], result)) return Fail(0, "malformed declaration");
    int32_t offset = -1;
    if (result >= 0) {
      const TPSTypeRec* t = TypeNo(result);
      if (t == nullptr) return Fail(0, "malformed declaration");
      form_.Params.push_back({offset--, t, true});
    }
    for (size_t i = 1; i < words.size(); ++i) {
      int64_t n;
      const char mode = words[i][0];
      if ((mode != '@' && mode != '!') || !number(words[i].substr(1), n) || TypeNo(n) == nullptr)
        return Fail(0, "malformed declaration");
      form_.Params.push_back({offset--, TypeNo(n), mode == '!'});
    }
    return true;
  }

  // ---- decoding ----

  bool ReadOperand(ByteReader& r, RawOperand& out) {
    uint8_t kind;
    if (!r.ReadU8(kind) || kind > static_cast<uint8_t>(OperandKind::IndexedElement) ||
        !r.ReadU32(out.Number))
      return false;
    out.Kind = static_cast<OperandKind>(kind);
    if (out.Kind == OperandKind::Const) {
      RegConstant c;
      c.Type = TypeNo(out.Number);
      if (c.Type == nullptr) return false;
      const size_t start = r.Pos();
      const ValueEncodingInfo enc = ConstantEncoding(c.Type->BaseType);
      uint32_t n = 0;
      switch (enc.Kind) {
        case ValueEncoding::Fixed:
        case ValueEncoding::ProcNumber:
          if (!r.Skip(enc.FixedWidth)) return false;
          break;
        case ValueEncoding::Text:
          if (!r.ReadU32(n) || !r.Skip(n)) return false;
          break;
        case ValueEncoding::WideText:
          if (!r.ReadU32(n) || n > r.Remaining() / 2 || !r.Skip(size_t{n} * 2)) return false;
          break;
        case ValueEncoding::SetBits:
          if (!r.Skip(static_cast<const TPSTypeRec_Set*>(c.Type)->SetByteSize())) return false;
          break;
        case ValueEncoding::None:
          return false;
      }
      c.Bytes.assign(r.Data().substr(start, r.Pos() - start));
      out.Constant = static_cast<uint32_t>(form_.Constants.size());
      form_.Constants.push_back(std::move(c));
      return true;
    }
    if (out.Kind != OperandKind::Var) return r.ReadU32(out.Key);
    return true;
  }

  bool Decode() {
    ByteReader r(proc_->Code);
    while (r.Remaining() > 0) {
      RawInsn in;
      in.Pos = static_cast<uint32_t>(r.Pos());
      uint8_t op = 0;
      r.ReadU8(op);
      const OpcodeInfo* info = FindOpcode(op);
      if (op == kNoOperation) {
        in.Skip = true;
      } else if (info == nullptr) {
        return Fail(in.Pos, "unknown opcode");
      } else {
        in.Op = static_cast<Opcode>(op);
        bool ok = true;
        int32_t jump = 0;
        switch (info->Layout) {
          case OperandLayout::None:
            break;
          case OperandLayout::Var:
            ok = ReadOperand(r, in.V[0]);
            break;
          case OperandLayout::VarVar:
            ok = ReadOperand(r, in.V[0]) && ReadOperand(r, in.V[1]);
            break;
          case OperandLayout::OpVarVar:
            ok = r.ReadU8(in.Sub) && ReadOperand(r, in.V[0]) && ReadOperand(r, in.V[1]);
            break;
          case OperandLayout::OpVarVarVar:
            ok = r.ReadU8(in.Sub) && ReadOperand(r, in.V[0]) && ReadOperand(r, in.V[1]) &&
                 ReadOperand(r, in.V[2]);
            break;
          case OperandLayout::ProcNumber:
          case OperandLayout::TypeNumber:
            ok = r.ReadU32(in.Word);
            break;
          case OperandLayout::Jump:
            ok = r.ReadS32(jump);
            break;
          case OperandLayout::JumpVar:
            ok = r.ReadS32(jump) && ReadOperand(r, in.V[0]);
            break;
          case OperandLayout::TwoWords:
            ok = r.Skip(8);
            break;
          case OperandLayout::VarFlag:
            ok = ReadOperand(r, in.V[0]) && r.ReadU8(in.Sub);
            break;
          case OperandLayout::TryPositions:
            ok = r.Skip(16);
            break;
          case OperandLayout::Byte:
            ok = r.ReadU8(in.Sub);
            break;
        }
        if (!ok) return Fail(in.Pos, "malformed instruction");
        const int64_t target = static_cast<int64_t>(r.Pos()) + jump;
        if (target < 0 || target >= static_cast<int64_t>(proc_->CodeLength()))
          jump = info->Layout == OperandLayout::Jump || info->Layout == OperandLayout::JumpVar
                     ? (in.Target = kNoPosition, 1)
                     : 0;
        else
          in.Target = static_cast<uint32_t>(target);
        if (jump != 0 && in.Target == kNoPosition) return Fail(in.Pos, "jump out of the code");
      }
      in.Next = static_cast<uint32_t>(r.Pos());
      index_[in.Pos] = static_cast<uint32_t>(raw_.size());
      raw_.push_back(in);
    }
    if (raw_.empty()) return Fail(0, "no code");
    for (const RawInsn& in : raw_) {
      if (in.Skip) continue;
      const OperandLayout layout = kOpcodeInfo[static_cast<uint8_t>(in.Op)].Layout;
      if ((layout == OperandLayout::Jump || layout == OperandLayout::JumpVar) &&
          !index_.contains(in.Target))
        return Fail(in.Pos, "jump into an instruction");
      if (layout == OperandLayout::Jump || layout == OperandLayout::JumpVar)
        jumpTargets_.push_back(in.Target);
    }
    std::sort(jumpTargets_.begin(), jumpTargets_.end());
    return true;
  }

  // ---- the abstract interpretation ----

  // What operand [v] stands for in frame [s]; with [deref] a Pointer stands for what it
  // refers to, as the byte decoder reads it.
  std::optional<RegPlace> Resolve(const RawInsn& in, const RawOperand& v, const FrameState& s,
                                  bool deref, std::string& why) {
    RegPlace p;
    if (v.Kind == OperandKind::Const) {
      p.From = RegPlace::Base::Const;
      p.Number = static_cast<int32_t>(v.Constant);
      p.Type = form_.Constants[v.Constant].Type;
      return p;
    }
    SlotInfo slot;
    if (!Slot(v.Number, s, p.From, p.Number, slot, why)) return std::nullopt;
    (void)in;
    const bool pointer = slot.Type->BaseType == TPSBaseType::Pointer;
    if (v.Kind == OperandKind::Var) {
      p.Type = slot.Type;
      if (deref && pointer) {
        if (slot.Target == nullptr)
          return why = "a Pointer of unknown target followed", std::nullopt;
        p.Through = true;
        p.Type = slot.Target;
      }
      return p;
    }
    const TPSTypeRec* base = slot.Type;
    if (pointer) {
      if (slot.Target == nullptr) return why = "a Pointer of unknown target followed", std::nullopt;
      p.Through = true;
      base = slot.Target;
    }
    const TPSTypeRec* element = nullptr;
    if (v.Kind == OperandKind::Element) {
      p.Sel = RegPlace::Select::Fixed;
      p.Key = v.Key;
      if (base->BaseType == TPSBaseType::Record) {
        const auto* rec = static_cast<const TPSTypeRec_Record*>(base);
        if (v.Key >= rec->Fields.size()) return why = "field out of range", std::nullopt;
        element = rec->Fields[v.Key];
      } else if (base->BaseType == TPSBaseType::StaticArray) {
        const auto* arr = static_cast<const TPSTypeRec_StaticArray*>(base);
        if (v.Key >= arr->ElementCount) return why = "element out of range", std::nullopt;
        element = arr->ElementType;
      } else if (base->BaseType == TPSBaseType::Array) {
        element = static_cast<const TPSTypeRec_Array*>(base)->ElementType;
      }
    } else {
      p.Sel = RegPlace::Select::Indexed;
      SlotInfo index;
      if (!Slot(v.Key, s, p.IndexFrom, p.IndexNumber, index, why)) return std::nullopt;
      const TPSTypeRec* it = index.Type;
      if (it->BaseType == TPSBaseType::Pointer) {
        p.IndexThrough = true;
        it = index.Target;
      }
      if (it == nullptr || !IsSmallIntBaseType(it->BaseType))
        return why = "an index of another kind", std::nullopt;
      if (base->BaseType == TPSBaseType::Record) return why = "a field by index", std::nullopt;
      if (base->BaseType == TPSBaseType::StaticArray || base->BaseType == TPSBaseType::Array)
        element = static_cast<const TPSTypeRec_Array*>(base)->ElementType;
    }
    if (element == nullptr) return why = "an element of a value that has none", std::nullopt;
    if (deref && element->BaseType == TPSBaseType::Pointer)
      return why = "a Pointer element followed", std::nullopt;
    p.Type = element;
    return p;
  }

  bool Slot(uint32_t n, const FrameState& s, RegPlace::Base& from, int32_t& number, SlotInfo& out,
            std::string& why) {
    if (n <= kMaxGlobalVarNumber) {
      const TPSOwnedValue* g = exec_.VarByNumber(n);
      if (g == nullptr) return why = "no such global", false;
      from = RegPlace::Base::Global;
      number = static_cast<int32_t>(n);
      out = {g->Type(), nullptr};
      return true;
    }
    const int64_t d = static_cast<int64_t>(n) - kFrameSlotBias;
    from = RegPlace::Base::Frame;
    number = static_cast<int32_t>(d);
    if (d >= 1 && d <= static_cast<int64_t>(s.size())) {
      out = s[d - 1];
      return true;
    }
    if (d <= -1 && -d <= static_cast<int64_t>(form_.Params.size())) {
      const RegParam& prm = form_.Params[-d - 1];
      out = prm.ByRef ? SlotInfo{pointerType_, prm.Type} : SlotInfo{prm.Type, nullptr};
      return true;
    }
    return why = "a slot outside the frame", false;
  }

  // Follows every path from the first instruction, recording the frame each instruction
  // starts with; paths that join must agree on it.
  bool Interpret() {
    states_.assign(raw_.size(), std::nullopt);
    std::vector<uint32_t> work{0};
    states_[0] = FrameState{};
    while (!work.empty()) {
      const uint32_t i = work.back();
      work.pop_back();
      const RawInsn& in = raw_[i];
      FrameState s = *states_[i];
      std::string why;
      std::vector<uint32_t> next;
      if (!Step(in, s, next, why)) return Fail(in.Pos, why);
      for (uint32_t pos : next) {
        if (pos >= proc_->CodeLength()) return Fail(in.Pos, "runs past the code's end");
        const uint32_t j = index_.at(pos);
        if (!states_[j]) {
          states_[j] = s;
          work.push_back(j);
        } else if (*states_[j] != s) {
          return Fail(pos, states_[j]->size() != s.size() ? "depths disagree where paths join"
                                                          : "types disagree where paths join");
        }
      }
    }
    for (size_t i = 0; i < raw_.size(); ++i) {
      if (!states_[i]) continue;
      RegFrame f;
      f.Pos = raw_[i].Pos;
      for (const SlotInfo& slot : *states_[i])
        f.Slots.push_back(slot.Type);
      form_.MaxDepth = std::max<uint32_t>(form_.MaxDepth, static_cast<uint32_t>(f.Slots.size()));
      form_.Frames.push_back(std::move(f));
    }
    return true;
  }

  bool Step(const RawInsn& in, FrameState& s, std::vector<uint32_t>& next, std::string& why) {
    if (in.Skip) {
      next.push_back(in.Next);
      return true;
    }
    auto pop = [&](size_t n) {
      if (s.size() < n) return why = "pops below the frame", false;
      s.resize(s.size() - n);
      return true;
    };
    auto operands = [&](int n, bool deref) {
      for (int k = 0; k < n; ++k)
        if (!Resolve(in, in.V[k], s, deref, why)) return false;
      return true;
    };
    switch (in.Op) {
      case Opcode::PUSHTYPE: {
        const TPSTypeRec* t = TypeNo(in.Word);
        if (t == nullptr || t->BaseType == TPSBaseType::ReturnAddress)
          return why = "a slot of no type", false;
        s.push_back({t, nullptr});
        break;
      }
      case Opcode::PUSH: {
        auto p = Resolve(in, in.V[0], s, true, why);
        if (!p) return false;
        s.push_back({p->Type, nullptr});
        break;
      }
      case Opcode::PUSHVAR: {
        auto p = Resolve(in, in.V[0], s, false, why);
        if (!p) return false;
        if (p->From == RegPlace::Base::Const) return why = "a reference to a constant", false;
        SlotInfo slot{pointerType_, p->Type};
        if (p->Type->BaseType == TPSBaseType::Pointer) {
          if (p->Sel != RegPlace::Select::Whole || p->Through)
            return why = "a reference through a Pointer element", false;
          SlotInfo from;
          RegPlace::Base b;
          int32_t num;
          Slot(in.V[0].Number, s, b, num, from, why);
          slot.Target = from.Target;
        }
        s.push_back(slot);
        break;
      }
      case Opcode::SETPOINTER:
      case Opcode::SETCOPYPOINTER: {
        auto ptr = Resolve(in, in.V[0], s, false, why);
        auto target = Resolve(in, in.V[1], s, false, why);
        if (!ptr || !target) return false;
        if (ptr->From != RegPlace::Base::Frame || ptr->Sel != RegPlace::Select::Whole ||
            ptr->Number < 1 || ptr->Type->BaseType != TPSBaseType::Pointer)
          return why = "a Pointer set outside the frame's temporaries", false;
        const TPSTypeRec* to = target->Type;
        if (to->BaseType == TPSBaseType::Pointer) {
          if (target->Sel != RegPlace::Select::Whole || target->From == RegPlace::Base::Const)
            return why = "a reference through a Pointer element", false;
          SlotInfo from;
          RegPlace::Base b;
          int32_t num;
          Slot(in.V[1].Number, s, b, num, from, why);
          to = from.Target;
        }
        s[ptr->Number - 1].Target = to;
        if (in.Op == Opcode::SETCOPYPOINTER) s[ptr->Number - 1].MayOwn = true;
        break;
      }
      case Opcode::POP:
        if (!pop(1)) return false;
        break;
      case Opcode::POP_GOTO:
      case Opcode::POP2_GOTO:
        if (!pop(in.Op == Opcode::POP_GOTO ? 1 : 2)) return false;
        next.push_back(in.Target);
        return true;
      case Opcode::ASSIGN:
      case Opcode::CALC:
        if (!operands(2, true)) return false;
        break;
      case Opcode::COMPARE:
        if (!operands(3, true)) return false;
        break;
      case Opcode::BNOT:
      case Opcode::MINUS:
      case Opcode::INOT:
      case Opcode::INC:
      case Opcode::DEC:
      case Opcode::SETFLAG:
        if (!operands(1, true)) return false;
        break;
      case Opcode::CALLVAR:
        if (!operands(1, false)) return false;
        break;
      case Opcode::CALL:
        if (in.Word >= exec_.Procs().size()) return why = "no such procedure", false;
        break;
      case Opcode::GOTO:
        next.push_back(in.Target);
        return true;
      case Opcode::COND_GOTO:
      case Opcode::COND_NOT_GOTO:
        if (!operands(1, true)) return false;
        next.push_back(in.Target);
        break;
      case Opcode::FLAGGOTO:
        next.push_back(in.Target);
        break;
      case Opcode::RET:
        return true;
      case Opcode::PUSHEXCEPTION:
      case Opcode::POPEXCEPTION:
        return why = "a try block", false;
      case Opcode::SETSTACKTYPE:
        return why = "an obsolete instruction", false;
    }
    next.push_back(in.Next);
    return true;
  }

  // ---- the rule per opcode and value kind ----

  RegPlace Place(const RawInsn& in, int k, bool deref) {
    std::string why;
    return *Resolve(in, in.V[k], *states_[index_.at(in.Pos)], deref, why);
  }

  static RegPlace FrameSlot(int32_t offset, const TPSTypeRec* type) {
    RegPlace p;
    p.From = RegPlace::Base::Frame;
    p.Number = offset;
    p.Type = type;
    return p;
  }

  static TPSBaseType CommonKind(const RegPlace& a, const RegPlace& b) {
    return a.Type->BaseType == b.Type->BaseType ? a.Type->BaseType : TPSBaseType::Variant;
  }

  // An instruction that emits nothing still holds its position, so that jumps to it land on
  // what follows; Popped names the slot a POP took off.
  struct Item {
    RegInsn Insn;
    bool Empty = false;
    int32_t Popped = 0;
    uint32_t TargetPos = kNoPosition;  // resolved to an instruction index by Compact
  };

  bool Translate() {
    for (size_t i = 0; i < raw_.size(); ++i) {
      const RawInsn& in = raw_[i];
      Item item;
      RegInsn& r = item.Insn;
      r.Pos = in.Pos;
      r.End = in.Next;
      if (!states_[i] || in.Skip) {
        item.Empty = true;
        items_.push_back(item);
        continue;
      }
      const FrameState& s = *states_[i];
      const int32_t top = static_cast<int32_t>(s.size());
      switch (in.Op) {
        case Opcode::PUSHTYPE:
          r.Op = RegOp::Init;
          r.Dst = FrameSlot(top + 1, TypeNo(in.Word));
          r.Kind = r.Dst.Type->BaseType;
          break;
        case Opcode::PUSH:
          r.Op = RegOp::Move;
          r.A = Place(in, 0, true);
          r.Dst = FrameSlot(top + 1, r.A.Type);
          r.Kind = r.Dst.Type->BaseType;
          break;
        case Opcode::PUSHVAR:
          r.Op = RegOp::Ref;
          r.A = Place(in, 0, false);
          r.Dst = FrameSlot(top + 1, pointerType_);
          r.Kind = TPSBaseType::Pointer;
          break;
        case Opcode::SETPOINTER:
          r.Op = RegOp::Ref;
          r.Dst = Place(in, 0, false);
          r.A = Place(in, 1, false);
          r.Kind = TPSBaseType::Pointer;
          break;
        case Opcode::POP:
          // A POP that needs no release is left to the instruction whose span takes it in,
          // and stands alone only where none does.
          r.Op = RegOp::Drop;
          r.Dst = FrameSlot(top, s.back().Type);
          r.Kind = r.Dst.Type->BaseType;
          item.Empty = s.back().Type->BaseType == TPSBaseType::Pointer
                           ? !s.back().MayOwn
                           : !s.back().Type->NeedsFinalize;
          item.Popped = top;
          break;
        case Opcode::ASSIGN:
          r.Op = RegOp::Move;
          r.Dst = Place(in, 0, true);
          r.A = Place(in, 1, true);
          r.Kind = r.Dst.Type->BaseType;
          break;
        case Opcode::CALC:
          r.Op = RegOp::Arith;
          r.Operator = in.Sub;
          r.Dst = Place(in, 0, true);
          r.A = r.Dst;
          r.B = Place(in, 1, true);
          r.Kind = r.Dst.Type->BaseType;
          break;
        case Opcode::COMPARE:
          r.Op = RegOp::Compare;
          r.Operator = in.Sub;
          r.Dst = Place(in, 0, true);
          r.A = Place(in, 1, true);
          r.B = Place(in, 2, true);
          r.Kind = CommonKind(r.A, r.B);
          break;
        case Opcode::BNOT:
        case Opcode::MINUS:
        case Opcode::INOT:
        case Opcode::INC:
        case Opcode::DEC:
          r.Op = in.Op == Opcode::BNOT    ? RegOp::BoolNot
                 : in.Op == Opcode::MINUS ? RegOp::Negate
                 : in.Op == Opcode::INOT  ? RegOp::BitNot
                 : in.Op == Opcode::INC   ? RegOp::Inc
                                          : RegOp::Dec;
          r.Dst = Place(in, 0, true);
          r.Kind = r.Dst.Type->BaseType;
          break;
        case Opcode::CALL:
          r.Op = RegOp::Call;
          r.Proc = in.Word;
          r.ArgCount = ArgCount(in.Word, top);
          r.Host = exec_.Procs()[in.Word]->IsExternal();
          break;
        case Opcode::GOTO:
          r.Op = RegOp::Jump;
          item.TargetPos = in.Target;
          break;
        case Opcode::COND_GOTO:
        case Opcode::COND_NOT_GOTO:
          r.Op = RegOp::Test;
          r.A = Place(in, 0, true);
          r.Kind = r.A.Type->BaseType;
          r.Negate = in.Op == Opcode::COND_NOT_GOTO;
          item.TargetPos = in.Target;
          break;
        case Opcode::SETFLAG:
          if (!TestOnFlag(i, item)) r.Op = RegOp::Generic;
          break;
        case Opcode::RET:
          r.Op = RegOp::Ret;
          break;
        case Opcode::POP_GOTO:
        case Opcode::POP2_GOTO:
        case Opcode::FLAGGOTO:
        case Opcode::CALLVAR:
        case Opcode::SETCOPYPOINTER:
          r.Op = RegOp::Generic;
          break;
        case Opcode::PUSHEXCEPTION:
        case Opcode::POPEXCEPTION:
        case Opcode::SETSTACKTYPE:
          return Fail(in.Pos, "cannot translate");
      }
      if (r.Op == RegOp::Generic) {
        r.Operator = static_cast<uint8_t>(in.Op);
        // A FLAGGOTO a test has taken in.
        if (flagTaken_.contains(in.Pos)) item.Empty = true;
      }
      items_.push_back(item);
    }
    return true;
  }

  // How many of the frame's top slots a call takes: the callee's parameters and its result
  // reference; for a host routine, as many as its declaration names when it has one.
  uint32_t ArgCount(uint32_t procNo, int32_t top) const {
    const TPSProcRec& p = *exec_.Procs()[procNo];
    std::string_view decl;
    if (p.IsExternal())
      decl = static_cast<const TPSExternalProcRec&>(p).ProcDecl;
    else
      decl = static_cast<const TPSInternalProcRec&>(p).PublicDecl;
    if (!p.IsExternal()) {
      uint32_t n = decl.starts_with("-1") ? 0 : 1;
      for (char c : decl)
        n += c == ' ' ? 1 : 0;
      return std::min<uint32_t>(n, static_cast<uint32_t>(top));
    }
    return 0;
  }

  // SETFLAG on a Boolean, then POPs and the FLAGGOTO that reads the flag, nothing starting a
  // line or being jumped to between: one test of the Boolean.
  bool TestOnFlag(size_t i, Item& item) {
    size_t j = i + 1;
    const FrameState& s = *states_[i];
    size_t popped = 0;
    while (j < raw_.size() && !raw_[j].Skip && raw_[j].Op == Opcode::POP && Joinable(raw_[j].Pos)) {
      // A text popped between would be released only where the test falls through.
      if (++popped > s.size() || s[s.size() - popped].Type->NeedsFinalize) return false;
      ++j;
    }
    if (j >= raw_.size() || raw_[j].Skip || raw_[j].Op != Opcode::FLAGGOTO ||
        !Joinable(raw_[j].Pos))
      return false;
    RegInsn& r = item.Insn;
    r.Op = RegOp::Test;
    r.A = Place(raw_[i], 0, true);
    if (!IsSmallIntBaseType(r.A.Type->BaseType)) return false;
    r.Kind = r.A.Type->BaseType;
    r.Negate = raw_[i].Sub != 0;
    item.TargetPos = raw_[j].Target;
    // The test moves past the POPs: the slot it reads is popped after it.
    flagTaken_[raw_[j].Pos] = true;
    testAt_[raw_[i].Pos] = static_cast<uint32_t>(j - i);
    return true;
  }

  bool Joinable(uint32_t pos) const {
    if (std::binary_search(jumpTargets_.begin(), jumpTargets_.end(), pos)) return false;
    return lineStarts_ == nullptr || pos >= lineStarts_->size() || !(*lineStarts_)[pos];
  }

  // ---- rewrites ----

  // The next item after [i] that emits something, or items_.size(); kNoPosition when one that
  // cannot be joined over lies between.
  size_t NextLive(size_t i) const {
    for (size_t j = i + 1; j < items_.size(); ++j) {
      if (!Joinable(items_[j].Insn.Pos)) return kNoPosition;
      if (!items_[j].Empty) return j;
    }
    return items_.size();
  }

  static bool Writes(const RegInsn& r) {
    switch (r.Op) {
      case RegOp::Move:
      case RegOp::Arith:
      case RegOp::Compare:
        return true;
      default:
        return false;
    }
  }

  void Rewrite() {
    // The SETFLAG tests read their Boolean before the POPs that follow them; the FLAGGOTO
    // they stand for is the end of their span.
    for (Item& it : items_) {
      auto t = testAt_.find(it.Insn.Pos);
      if (t != testAt_.end() && it.Insn.Op == RegOp::Test) {
        const size_t i = &it - items_.data();
        it.Insn.End = items_[i + t->second].Insn.End;
      }
    }
    if (rewrites_.FoldOperands) FoldOperands();
    if (rewrites_.ForwardStores) ForwardStores();
    if (rewrites_.SkipDeadInits) SkipDeadInits();
    if (rewrites_.ShortCircuit) ShortCircuit();
    if (rewrites_.BranchOnCompare) BranchOnCompare();
  }

  void Absorb(size_t into, size_t from) {
    items_[into].Insn.End = items_[from].Insn.End;
    items_[from].Empty = true;
  }

  // t := a; t := t op b  ->  t := a op b, where t is a whole frame slot or global of a number
  // kind (the instruction converts a to t's kind as the copy would) and b reads t, if at all,
  // as the whole slot, and follows no Pointer that could name t: only a parameter's may be
  // followed into a slot of this frame, which did not exist when the caller made it.
  void FoldOperands() {
    for (size_t i = 0; i < items_.size(); ++i) {
      RegInsn& m = items_[i].Insn;
      if (items_[i].Empty || m.Op != RegOp::Move || m.Dst.From == RegPlace::Base::Const ||
          m.Dst.Sel != RegPlace::Select::Whole || m.Dst.Through || !IsNumberKind(m.Kind) ||
          !IsNumberKind(m.A.Type->BaseType) || ReadsPlace(m.A, m.Dst))
        continue;
      const size_t j = NextLive(i);
      if (j == kNoPosition || j >= items_.size()) continue;
      RegInsn& c = items_[j].Insn;
      if (c.Op != RegOp::Arith || !(c.Dst == m.Dst)) continue;
      if (c.B.Through && !(m.Dst.From == RegPlace::Base::Frame && m.Dst.Number >= 1 &&
                           c.B.From == RegPlace::Base::Frame && c.B.Number < 0))
        continue;
      const bool bIsT = c.B == m.Dst;
      if (!bIsT && ReadsPlace(c.B, m.Dst)) continue;
      if (bIsT) c.B = m.A;
      c.A = m.A;
      c.Pos = m.Pos;
      items_[i].Empty = true;
    }
  }

  // Whether reading [p] reads or selects by the whole frame slot or global [whole].
  static bool ReadsPlace(const RegPlace& p, const RegPlace& whole) {
    return (p.From == whole.From && p.Number == whole.Number) ||
           (p.Sel == RegPlace::Select::Indexed && p.IndexFrom == whole.From &&
            p.IndexNumber == whole.Number);
  }

  // t := ...; x := t; pop t  ->  x := ..., where x names no t and the store converts nothing
  // or converts between number kinds.
  void ForwardStores() {
    for (size_t i = 0; i < items_.size(); ++i) {
      RegInsn& d = items_[i].Insn;
      if (items_[i].Empty || !Writes(d) || d.Dst.From != RegPlace::Base::Frame ||
          d.Dst.Number < 1 || d.Dst.Sel != RegPlace::Select::Whole || d.Dst.Through)
        continue;
      const int32_t t = d.Dst.Number;
      const size_t j = NextLive(i);
      if (j == kNoPosition || j >= items_.size()) continue;
      const RegInsn& m = items_[j].Insn;
      if (m.Op != RegOp::Move || !m.A.IsFrameSlot(t) || m.Dst.Uses(t)) continue;
      const TPSBaseType from = d.Dst.Type->BaseType, to = m.Dst.Type->BaseType;
      if (from != to && !(IsNumberKind(from) && IsNumberKind(to))) continue;
      if (d.Op == RegOp::Compare && from != to) continue;
      // The POP of t must come next, nothing else between.
      size_t k = j + 1;
      while (k < items_.size() && items_[k].Empty && items_[k].Popped == 0 &&
             Joinable(items_[k].Insn.Pos))
        ++k;
      if (k >= items_.size() || items_[k].Popped != t || !Joinable(items_[k].Insn.Pos)) continue;
      d.Dst = m.Dst;
      if (d.Op == RegOp::Move) d.Kind = to;
      if (d.Op == RegOp::Arith && from != to) d.Kind = from;  // worked in t's kind, stored in x's
      d.End = items_[k].Insn.End;
      items_[j].Empty = true;
      forwarded_.push_back(t);
      forwardedAt_.push_back(i);
    }
  }

  // The Init of a temporary of a number kind whose next instruction writes it whole without
  // reading it, or of one a forwarded store left unused.
  void SkipDeadInits() {
    for (size_t i = 0; i < items_.size(); ++i) {
      RegInsn& in = items_[i].Insn;
      if (items_[i].Empty || in.Op != RegOp::Init || in.Dst.Type->NeedsFinalize) continue;
      const int32_t t = in.Dst.Number;
      const size_t j = NextLive(i);
      if (j == kNoPosition || j >= items_.size()) continue;
      const RegInsn& n = items_[j].Insn;
      const bool overwritten = (Writes(n) || n.Op == RegOp::Ref) && n.Dst.IsFrameSlot(t) &&
                               !n.A.Uses(t) &&
                               (n.Op == RegOp::Move || n.Op == RegOp::Ref || !n.B.Uses(t));
      bool unused = false;
      for (size_t f = 0; f < forwarded_.size(); ++f)
        if (forwarded_[f] == t && forwardedAt_[f] == j) unused = true;
      if (overwritten || unused) {
        items_[j].Insn.Pos = in.Pos;
        items_[i].Empty = true;
      }
    }
  }

  // A condition built of comparisons of plain places, in evaluation order.
  struct Cond {
    enum class Kind : uint8_t { Leaf, Not, And, Or } What = Kind::Leaf;
    RegInsn Leaf;
    std::vector<Cond> Parts;
  };

  bool Qualifies(const RegInsn& r) const {
    if (!IsBoolTemp(r.Dst)) return false;
    switch (r.Op) {
      case RegOp::Compare:
        return r.A.Plain() && r.B.Plain() && Comparable(r.A.Type->BaseType, r.B.Type->BaseType);
      case RegOp::BoolNot:
        return true;
      case RegOp::Arith:
        return r.A.IsFrameSlot(r.Dst.Number) && IsBoolTemp(r.B) &&
               (r.Operator == static_cast<uint8_t>(CalcOp::And) ||
                r.Operator == static_cast<uint8_t>(CalcOp::Or));
      default:
        return false;
    }
  }

  // Comparisons, nots and and/ors of Boolean temporaries, each read only by the next step,
  // ending in a Test of the last that pops it: short-circuit branches. Comparisons of plain
  // places cannot fault, so one that is skipped leaves nothing to see.
  void ShortCircuit() {
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].Empty || items_[i].Insn.Op != RegOp::Test) continue;
      std::vector<size_t> used;
      size_t cur = i;
      for (size_t k = i; k-- > 0;) {
        if (!Joinable(items_[cur].Insn.Pos)) break;
        if (!items_[k].Empty && !Qualifies(items_[k].Insn)) break;
        if (!items_[k].Empty) used.push_back(k);
        cur = k;
      }
      if (used.size() < 2) continue;
      std::reverse(used.begin(), used.end());
      std::map<int32_t, Cond> conds;
      bool ok = true;
      auto readsCond = [&](const RegPlace& p) {
        for (const auto& [slot, c] : conds)
          if (p.Uses(slot)) return true;
        return false;
      };
      for (size_t u : used) {
        const RegInsn& r = items_[u].Insn;
        const int32_t d = r.Dst.Number;
        Cond c;
        if (r.Op == RegOp::Compare) {
          ok = !conds.contains(d) && !readsCond(r.A) && !readsCond(r.B);
          c.Leaf = r;
        } else if (r.Op == RegOp::BoolNot) {
          ok = conds.contains(d);
          if (ok) c.What = Cond::Kind::Not, c.Parts.push_back(std::move(conds[d]));
        } else {
          const int32_t b = r.B.Number;
          // The right operand is popped before the test reads the result.
          ok = b != d && conds.contains(d) && conds.contains(b) && PoppedBetween(u, i, b);
          if (ok) {
            c.What =
                r.Operator == static_cast<uint8_t>(CalcOp::And) ? Cond::Kind::And : Cond::Kind::Or;
            c.Parts.push_back(std::move(conds[d]));
            c.Parts.push_back(std::move(conds[b]));
            conds.erase(b);
          }
        }
        if (!ok) break;
        conds[d] = std::move(c);
      }
      const RegInsn test = items_[i].Insn;
      if (!ok || conds.size() != 1 || !test.A.IsFrameSlot(conds.begin()->first) ||
          !PoppedAfter(i, test.A.Number) || conds.begin()->second.What == Cond::Kind::Leaf)
        continue;
      ShortCircuitGroup g;
      g.Pos = items_[used.front()].Insn.Pos;
      g.End = test.End;
      g.TargetPos = items_[i].TargetPos;
      // The test jumps when the Boolean differs from Negate.
      Emit(conds.begin()->second, !test.Negate, kTestTarget, g);
      for (size_t u : used)
        items_[u].Empty = true;
      items_[i].Empty = true;
      g.At = used.front();
      items_[g.At].Empty = false;
      shortCircuits_.push_back(std::move(g));
    }
  }

  struct ShortCircuitGroup {
    size_t At = 0;
    uint32_t Pos = 0, End = 0, TargetPos = 0;
    std::vector<RegInsn> Branches;
    // kTestTarget, or the index in Branches to go to (Branches.size(): past the group).
    std::vector<uint32_t> Targets;
    uint32_t Pending = 0;
  };
  static constexpr uint32_t kTestTarget = 0xFFFFFFFF;
  static constexpr uint32_t kPending = 0x80000000;

  // Emits branches to [target] taken when [c] is [when]; otherwise they fall through.
  void Emit(const Cond& c, bool when, uint32_t target, ShortCircuitGroup& g) {
    switch (c.What) {
      case Cond::Kind::Leaf: {
        RegInsn b = c.Leaf;
        b.Op = RegOp::Branch;
        b.Dst = {};
        b.Negate = !when;
        g.Branches.push_back(b);
        g.Targets.push_back(target);
        return;
      }
      case Cond::Kind::Not:
        return Emit(c.Parts[0], !when, target, g);
      case Cond::Kind::And:
      case Cond::Kind::Or: {
        const bool isAnd = c.What == Cond::Kind::And;
        if (when != isAnd) {
          // An and is false, an or true, as soon as either part is.
          Emit(c.Parts[0], when, target, g);
          Emit(c.Parts[1], when, target, g);
          return;
        }
        // An and is true, an or false, only when both parts are: the first part's opposite
        // goes past the second.
        const uint32_t skip = kPending + g.Pending++;
        const size_t from = g.Targets.size();
        Emit(c.Parts[0], !when, skip, g);
        Emit(c.Parts[1], when, target, g);
        for (size_t k = from; k < g.Targets.size(); ++k)
          if (g.Targets[k] == skip) g.Targets[k] = static_cast<uint32_t>(g.Branches.size());
        return;
      }
    }
  }

  // Kinds whose comparison cannot fault: two numbers, or two characters or texts.
  static bool Comparable(TPSBaseType a, TPSBaseType b) {
    auto text = [](TPSBaseType bt) {
      return bt == TPSBaseType::Char || bt == TPSBaseType::WideChar || bt == TPSBaseType::String ||
             bt == TPSBaseType::UnicodeString || bt == TPSBaseType::WideString;
    };
    return (IsNumberKind(a) && IsNumberKind(b)) || (text(a) && text(b));
  }
  bool IsBoolTemp(const RegPlace& p) const {
    return p.From == RegPlace::Base::Frame && p.Sel == RegPlace::Select::Whole && !p.Through &&
           p.Number >= 1 && IsSmallIntBaseType(p.Type->BaseType);
  }
  bool PoppedBetween(size_t from, size_t to, int32_t slot) const {
    for (size_t k = from + 1; k < to; ++k)
      if (items_[k].Popped == slot) return true;
    return false;
  }
  // Whether [slot] is popped right after [test], before anything else runs.
  bool PoppedAfter(size_t test, int32_t slot) const {
    for (size_t k = test + 1; k < items_.size() && items_[k].Empty; ++k)
      if (items_[k].Popped == slot) return true;
    return false;
  }

  // Compare t := a op b; Test t  ->  Branch on a op b; the Boolean is still stored when its
  // slot lives on past the test.
  void BranchOnCompare() {
    for (size_t i = 0; i < items_.size(); ++i) {
      RegInsn& c = items_[i].Insn;
      if (items_[i].Empty || c.Op != RegOp::Compare || !IsBoolTemp(c.Dst)) continue;
      const size_t j = NextLive(i);
      if (j == kNoPosition || j >= items_.size()) continue;
      const RegInsn& t = items_[j].Insn;
      if (t.Op != RegOp::Test || !t.A.IsFrameSlot(c.Dst.Number)) continue;
      c.Op = RegOp::Branch;
      c.Negate = t.Negate;
      c.Keep = !PoppedAfter(j, c.Dst.Number);
      if (!c.Keep) c.Dst = {};
      c.End = t.End;
      items_[i].TargetPos = items_[j].TargetPos;
      items_[j].Empty = true;
    }
  }

  // Drops the empty items and resolves every target position to an instruction index. A POP
  // that no instruction's span takes in becomes an instruction of its own.
  void Compact() {
    std::map<size_t, const ShortCircuitGroup*> groups;
    for (const auto& g : shortCircuits_)
      groups[g.At] = &g;
    std::vector<bool> covered(proc_->CodeLength() + 1, false);
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].Empty) continue;
      auto g = groups.find(i);
      const uint32_t from = g == groups.end() ? items_[i].Insn.Pos : g->second->Pos;
      const uint32_t to = g == groups.end() ? items_[i].Insn.End : g->second->End;
      for (uint32_t p = from; p < to; ++p)
        covered[p] = true;
    }
    for (Item& it : items_)
      if (it.Empty && it.Popped != 0 && !covered[it.Insn.Pos]) it.Empty = false;
    std::vector<uint32_t> firstAt(items_.size() + 1);
    uint32_t n = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      firstAt[i] = n;
      if (items_[i].Empty) continue;
      auto g = groups.find(i);
      n += g == groups.end() ? 1 : static_cast<uint32_t>(g->second->Branches.size());
    }
    firstAt[items_.size()] = n;
    auto indexOf = [&](uint32_t pos) {
      auto it = index_.find(pos);
      return it == index_.end() ? n : firstAt[it->second];
    };
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].Empty) continue;
      auto found = groups.find(i);
      if (found == groups.end()) {
        RegInsn r = items_[i].Insn;
        if (items_[i].TargetPos != kNoPosition) r.Target = indexOf(items_[i].TargetPos);
        Place(r, true);
        continue;
      }
      const ShortCircuitGroup& g = *found->second;
      for (size_t k = 0; k < g.Branches.size(); ++k) {
        RegInsn r = g.Branches[k];
        r.Pos = g.Pos;
        r.End = g.End;
        r.Target = g.Targets[k] == kTestTarget ? indexOf(g.TargetPos) : firstAt[i] + g.Targets[k];
        Place(r, k == 0);
      }
    }
  }

  // Appends [r] with the depths its span starts and ends with, and whether it starts a line.
  void Place(RegInsn& r, bool first) {
    const RegFrame* in = form_.FrameAt(r.Pos);
    const RegFrame* out = form_.FrameAt(r.End);
    r.DepthIn = in ? static_cast<uint32_t>(in->Slots.size()) : 0;
    r.DepthOut = out ? static_cast<uint32_t>(out->Slots.size()) : r.DepthIn;
    if (r.Op == RegOp::Jump || r.Op == RegOp::Ret) r.DepthOut = r.DepthIn;
    r.LineStart =
        first && lineStarts_ != nullptr && r.Pos < lineStarts_->size() && (*lineStarts_)[r.Pos];
    form_.Insns.push_back(r);
  }

  const TPSExec& exec_;
  const std::vector<bool>* lineStarts_;
  RegRewrites rewrites_;
  RegisterForm form_;
  const TPSInternalProcRec* proc_ = nullptr;
  const TPSTypeRec* pointerType_ = nullptr;
  std::vector<RawInsn> raw_;
  std::map<uint32_t, uint32_t> index_;  // position -> raw instruction
  std::vector<uint32_t> jumpTargets_;
  std::vector<std::optional<FrameState>> states_;
  std::vector<Item> items_;
  std::map<uint32_t, bool> flagTaken_;
  std::map<uint32_t, uint32_t> testAt_;
  std::vector<int32_t> forwarded_;
  std::vector<size_t> forwardedAt_;
  std::vector<ShortCircuitGroup> shortCircuits_;
};

}  // namespace

struct RegisterFormAccess {
  static const std::vector<bool>* LineStarts(const TPSExec& exec, uint32_t procNo) {
    return exec.LineStarts(procNo);
  }
};

RegisterForm TranslateToRegisters(const TPSExec& exec, uint32_t procNo,
                                  const RegRewrites& rewrites) {
  return Translator(exec, procNo, RegisterFormAccess::LineStarts(exec, procNo), rewrites).Run();
}

}  // namespace tarvo::executor
