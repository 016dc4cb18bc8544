// The check of an accepted register form against its own frame map.
#include <string_view>

#include "engine/executor/registerform.h"
#include "engine/executor/typerec.h"

namespace tarvo::executor {

namespace {

// Walks an accepted register form instruction by instruction and answers the first inconsistency
// as text, or an empty text where it finds none. Branch targets and positions are checked first,
// then the operands, then what the operation itself asks of its kind and destination. The operand
// pass rejects a destination without a type before the switch reads Dst.Type, so the two have to
// stay in this order.
bool IsJump(RegOp op) {
  return op == RegOp::Branch || op == RegOp::Test || op == RegOp::Jump;
}

}  // namespace

std::string VerifyRegisterForm(const RegisterForm& form) {
  // A refused form gives the same empty answer as one that passed; a caller that needs the
  // difference has to read Accepted itself.
  if (!form.Accepted) return {};
  auto where = [&](size_t i, std::string_view what) {
    return "instruction " + std::to_string(i) + " (" + DumpRegisterInsn(form, form.Insns[i]) +
           "): " + std::string(what);
  };
  for (size_t i = 0; i < form.Insns.size(); ++i) {
    const RegInsn& r = form.Insns[i];
    if (IsJump(r.Op) && r.Target >= form.Insns.size()) return where(i, "target outside the form");
    if (form.FrameAt(r.Pos) == nullptr) return where(i, "no instruction at its position");
    // A frame operand names a slot that exists, with the type the map gives it, at some
    // instruction the register instruction stands for (or right after them, for a push).
    auto slotOk = [&](RegPlace::Base from, int32_t n, bool whole, const TPSTypeRec* type) {
      if (from != RegPlace::Base::Frame) return true;
      // Negative numbers are parameters counted from -1: with 2 parameters, -1 and -2 pass and -3
      // does not. Their types are not compared here.
      if (n < 0) return -n <= static_cast<int32_t>(form.Params.size());
      if (n == 0) return false;
      for (const RegFrame& f : form.Frames) {
        if (f.Pos < r.Pos || f.Pos > r.End) continue;
        if (f.Slots.size() < static_cast<size_t>(n)) continue;
        const TPSTypeRec* t = f.Slots[n - 1];
        // The type is compared for whole operands not reached through a reference; a slot of type
        // Pointer passes whatever type the operand has.
        if (!whole || type == nullptr || t->BaseType == type->BaseType ||
            t->BaseType == TPSBaseType::Pointer)
          return true;
      }
      // A call may name a slot that no map in its span shows with a matching type; for the other
      // operations that is an error.
      return r.Op == RegOp::Call;
    };
    for (const RegPlace* p : {&r.Dst, &r.A, &r.B}) {
      if (p->From == RegPlace::Base::None) continue;
      if (p->Type == nullptr) return where(i, "operand of no type");
      if (!slotOk(p->From, p->Number, p->Sel == RegPlace::Select::Whole && !p->Through, p->Type))
        return where(i, "operand outside the frame map");
      if (p->Sel == RegPlace::Select::Indexed &&
          !slotOk(p->IndexFrom, p->IndexNumber, false, nullptr))
        return where(i, "index outside the frame map");
      if (p->From == RegPlace::Base::Const &&
          (p->Number < 0 || static_cast<size_t>(p->Number) >= form.Constants.size()))
        return where(i, "no such constant");
    }
    switch (r.Op) {
      case RegOp::Init:
      case RegOp::Drop:
        if (r.Dst.From != RegPlace::Base::Frame || r.Dst.Number < 1 ||
            r.Dst.Sel != RegPlace::Select::Whole || r.Kind != r.Dst.Type->BaseType)
          return where(i, "not a frame slot of its kind");
        break;
      case RegOp::Compare:
      case RegOp::Branch: {
        const TPSBaseType a = r.A.Type->BaseType, b = r.B.Type->BaseType;
        // Two operands of one kind compare in that kind, S32 with S32 as S32; a mixed pair such as
        // S32 with S64 has to be marked Variant.
        if (r.Kind != (a == b ? a : TPSBaseType::Variant)) return where(i, "kind of no operand");
        if ((r.Op == RegOp::Compare || r.Keep) && r.Dst.From == RegPlace::Base::None)
          return where(i, "no destination");
        break;
      }
      case RegOp::Move:
      case RegOp::Arith:
      case RegOp::Negate:
      case RegOp::BoolNot:
      case RegOp::BitNot:
      case RegOp::Inc:
      case RegOp::Dec:
        if (r.Dst.From == RegPlace::Base::None || r.Dst.From == RegPlace::Base::Const)
          return where(i, "no destination");
        break;
      default:
        break;
    }
  }
  return {};
}

}  // namespace tarvo::executor
