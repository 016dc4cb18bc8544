// The text form of a procedure's register form, one line per instruction.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/executor/bytecode.h"
#include "engine/executor/extended.h"
#include "engine/executor/registerform.h"
#include "engine/executor/typerec.h"

namespace tarvo::executor {

namespace {

// Variant is also the kind translation gives a comparison whose two sides differ in kind, so
// "compare.Variant" need not mean that a Variant value is involved.
std::string KindName(TPSBaseType bt) {
  if (bt == TPSBaseType::Variant) return "Variant";
  const std::string_view name = BaseTypeName(bt);
  return name.empty() ? "Unknown" + std::to_string(static_cast<int>(bt)) : std::string(name);
}

// Bytes holds the constant as it was encoded in the bytecode, so its length must fit the type;
// decoding took exactly that many bytes.
std::string ConstantText(const RegConstant& c) {
  const auto* b = reinterpret_cast<const uint8_t*>(c.Bytes.data());
  // Puts the first n bytes together with the lowest first: 34 12 (hex) gives 0x12, then 0x1234,
  // printed as 4660.
  auto bits = [&](size_t n) {
    uint64_t v = 0;
    for (size_t i = n; i-- > 0;)
      v = v << 8 | b[i];
    return v;
  };
  char text[64];
  switch (c.Type->BaseType) {
    case TPSBaseType::U8:
    case TPSBaseType::U16:
    case TPSBaseType::U32:
      return std::to_string(bits(c.Bytes.size()));
    case TPSBaseType::S8:
      // The cast to the narrow type brings the sign back: the byte FF is 255 in bits(), but -1
      // here.
      return std::to_string(static_cast<int8_t>(bits(1)));
    case TPSBaseType::S16:
      return std::to_string(static_cast<int16_t>(bits(2)));
    case TPSBaseType::S32:
      return std::to_string(static_cast<int32_t>(bits(4)));
    case TPSBaseType::S64:
      return std::to_string(static_cast<int64_t>(bits(8)));
    case TPSBaseType::Single: {
      float f;
      std::memcpy(&f, b, 4);
      // 9 digits here, 17 for Double and 21 for Extended are enough to tell any two different
      // values of the kind apart.
      std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
      return text;
    }
    case TPSBaseType::Double: {
      double d;
      std::memcpy(&d, b, 8);
      std::snprintf(text, sizeof text, "%.17g", d);
      return text;
    }
    case TPSBaseType::Extended:
      std::snprintf(text, sizeof text, "%.21Lg", ExtendedFromBytes(b));
      return text;
    case TPSBaseType::Char:
      return "#" + std::to_string(b[0]);
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      // The text's four-byte length comes first in Bytes and is left out.
      return "'" + c.Bytes.substr(4) + "'";
    default:
      return "<" + KindName(c.Type->BaseType) + ">";
  }
}

// Frame numbers are signed: f1 is the first temporary, f-1 the slot just below the frame base. A
// leading ^ means the slot's Pointer is followed. Constants must be handled before this, as
// whatever is not Global prints as a frame slot.
std::string SlotName(RegPlace::Base from, int32_t number, bool through) {
  std::string s = through ? "^" : "";
  return s + (from == RegPlace::Base::Global ? "g" : "f") + std::to_string(number);
}

// A place, with its kind when that is not [kind].
std::string PlaceText(const RegisterForm& form, const RegPlace& p, TPSBaseType kind) {
  std::string s;
  if (p.From == RegPlace::Base::Const) {
    s = ConstantText(form.Constants[p.Number]);
  } else {
    s = SlotName(p.From, p.Number, p.Through);
    if (p.Sel == RegPlace::Select::Fixed) s += "." + std::to_string(p.Key);
    if (p.Sel == RegPlace::Select::Indexed)
      s += "[" + SlotName(p.IndexFrom, p.IndexNumber, p.IndexThrough) + "]";
  }
  // The suffix shows where a conversion takes place, as when a Double move reads an S32 place.
  if (p.Type != nullptr && p.Type->BaseType != kind) s += ":" + KindName(p.Type->BaseType);
  return s;
}

// Decoding takes the operator byte unchecked, so it may lie past the table.
std::string_view CalcWord(uint8_t op) {
  return op < kCalcOpWords.size() ? kCalcOpWords[op] : std::string_view("?");
}
std::string_view CompareWord(uint8_t op) {
  if (op < kCompareOpWords.size()) return kCompareOpWords[op];
  return op == static_cast<uint8_t>(CompareOp::In) ? "IN" : "IS";
}

}  // namespace

std::string DumpRegisterInsn(const RegisterForm& form, const RegInsn& r) {
  const TPSBaseType k = r.Kind;
  auto place = [&](const RegPlace& p) { return PlaceText(form, p, k); };
  auto comparison = [&] {
    return place(r.A) + " " + std::string(CompareWord(r.Operator)) + " " + place(r.B);
  };
  // The target is an index into Insns, the first column of the dump, not a byte position; it
  // equals Insns.size() when nothing is emitted from the target on.
  auto target = [&] { return " -> " + std::to_string(r.Target); };
  const std::string kind = "." + KindName(k);
  switch (r.Op) {
    case RegOp::Init:
      return "init" + kind + " " + place(r.Dst);
    case RegOp::Drop:
      return "drop" + kind + " " + place(r.Dst);
    case RegOp::Move:
      return "move" + kind + " " + place(r.Dst) + " := " + place(r.A);
    case RegOp::Arith:
      return "arith" + kind + " " + place(r.Dst) + " := " + place(r.A) + " " +
             std::string(CalcWord(r.Operator)) + " " + place(r.B);
    case RegOp::Compare:
      return "compare" + kind + " " + place(r.Dst) + " := " + comparison();
    case RegOp::Branch:
      // Keep means that the Boolean's slot outlives the test, so its store is shown first and "it"
      // stands for the result. Without Keep, Dst has been cleared and must not be printed.
      return "branch" + kind + " " + (r.Keep ? place(r.Dst) + " := " + comparison() + ", " : "") +
             (r.Negate ? "if not " : "if ") + (r.Keep ? "it" : comparison()) + target();
    case RegOp::Test:
      return "test" + kind + (r.Negate ? " if not " : " if ") + place(r.A) + target();
    case RegOp::Jump:
      return "jump" + target();
    // Each side is given its own expected kind, since the instruction's kind is Pointer while A is
    // the place referred to.
    case RegOp::Ref:
      return "ref " + PlaceText(form, r.Dst, TPSBaseType::Pointer) + " := @" +
             PlaceText(form, r.A, r.A.Type->BaseType);
    case RegOp::Negate:
      return "neg" + kind + " " + place(r.Dst);
    case RegOp::BoolNot:
      return "not" + kind + " " + place(r.Dst);
    case RegOp::BitNot:
      return "bitnot" + kind + " " + place(r.Dst);
    case RegOp::Inc:
      return "inc" + kind + " " + place(r.Dst);
    case RegOp::Dec:
      return "dec" + kind + " " + place(r.Dst);
    case RegOp::Call:
      // No argument count is worked out for host routines (ArgCount gives 0), hence the word
      // "host" instead.
      return "call " + std::to_string(r.Proc) +
             (r.Host ? std::string(" host") : " args " + std::to_string(r.ArgCount));
    case RegOp::Ret:
      return "ret";
    case RegOp::Generic:
      // For Generic, Operator holds the opcode itself, not a CALC or COMPARE operator.
      return "generic " +
             std::string(r.Operator < kOpcodeCount ? kOpcodeInfo[r.Operator].Mnemonic : "?");
  }
  return "?";
}

std::string DumpRegisterForm(const RegisterForm& form) {
  std::string out = "proc " + std::to_string(form.ProcNo);
  // A refused form has no instructions left, so the reason and its byte position are the whole
  // dump.
  if (!form.Accepted)
    return out + " refused at " + std::to_string(form.RefusalPos) + ": " + form.Refusal + "\n";
  out += " frame " + std::to_string(form.MaxDepth);
  // Offsets run down from -1, so the entry at -1, the result reference if there is one, opens the
  // list.
  for (const RegParam& p : form.Params)
    out += (p.Offset == -1 ? " params f" : ", f") + std::to_string(p.Offset) +
           (p.ByRef ? " ref " : " ") + KindName(p.Type->BaseType);
  out += "\n";
  char head[32];
  for (size_t i = 0; i < form.Insns.size(); ++i) {
    const RegInsn& r = form.Insns[i];
    // Branches made from one short-circuited condition share a position; only the index tells them
    // apart.
    std::snprintf(head, sizeof head, "%4zu @%-5" PRIu32 " ", i, r.Pos);
    out += head + DumpRegisterInsn(form, r) + "\n";
  }
  return out;
}

}  // namespace tarvo::executor
