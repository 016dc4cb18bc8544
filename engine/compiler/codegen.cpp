// Code emission: operands, temporaries, the emission of value trees into destinations, the call
// sequence, assignments and the debug records.
#include <cstring>

#include "engine/compiler/codegen.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::compiler {

using executor::MakeHash;
using executor::Opcode;
using executor::OperandKind;
using VP = std::unique_ptr<TPSValue>;

namespace {

void PutBytes(std::string& s, const void* p, size_t n) {
  // Copies the value as it lies in memory, so the byte order is that of the machine the compiler
  // runs on.
  s.append(static_cast<const char*>(p), n);
}

// COMPARE operator bytes for the comparison operator codes 12..19.
constexpr uint8_t kCompareCodes[8] = {0, 1, 2, 3, 5, 4, 7, 6};

// Tells whether a left operand already sits in the destination. It says yes only when both paths
// are fixed: a base computed from another value, or a step whose index is a value, gives false, so
// a[i] does not match a[i]. A false answer costs an additional instruction or a temporary, while a
// wrong true would leave out the loading of the left operand.
bool SameDesignator(const TPSValue& a, const TPSValue& b) {
  if (!a.IsVar() || !b.IsVar() || a.Left || b.Left || a.VarNo != b.VarNo ||
      a.Subs.size() != b.Subs.size())
    return false;
  for (size_t i = 0; i < a.Subs.size(); ++i)
    if (a.Subs[i].IsValue || b.Subs[i].IsValue || a.Subs[i].Index != b.Subs[i].Index) return false;
  return true;
}

// Two distinct simple types of one base type (String and AnsiString) hold the same values.
bool SameType(TPSType* a, TPSType* b) {
  a = Resolve(a);
  b = Resolve(b);
  if (a == b) return true;
  return a && b && a->Kind == TPSTypeKind::Plain && b->Kind == TPSTypeKind::Plain &&
         a->BaseType == b->BaseType;
}

}  // namespace

// The written base type of an enumeration depends on its highest value.
static TPSBaseType WrittenBaseType(TPSType* t) {
  if (t->BaseType == TPSBaseType::Enum) {
    // A highest value of 255 still fits U8, 256 needs U16 and 65536 needs U32.
    uint32_t high = static_cast<TPSEnumType*>(t)->HighValue;
    return high < 256 ? TPSBaseType::U8 : high < 65536 ? TPSBaseType::U16 : TPSBaseType::U32;
  }
  if (t->BaseType == TPSBaseType::Type || t->BaseType == TPSBaseType::NotificationVariant)
    return TPSBaseType::U32;
  return t->BaseType;
}

TPSBaseType WrittenBaseTypeOf(TPSType* t) {
  return WrittenBaseType(t);
}

// Writes the number of the constant's type and then its value, whose width follows from the
// written base type. A reader therefore needs the type to know how many bytes come next; base
// types without a case below have no value bytes at all.
void TPSPascalCompiler::WriteConstant(std::string& out, const TPSConstValue& c) {
  TPSType* t = Resolve(c.Type);
  // Comes before FinalTypeNo is read, as in PushTemp, so that the type is registered as used when
  // its number goes into the code.
  UseType(t);
  PutU32(out, static_cast<uint32_t>(t->FinalTypeNo));
  // The value of a type constant is the number of the type it refers to, not c.I. It has to leave
  // here, because WrittenBaseType maps this base type to U32 and the switch would write c.I.
  if (t->BaseType == TPSBaseType::Type) {
    PutU32(out, static_cast<uint32_t>(Resolve(c.Ref)->FinalTypeNo));
    return;
  }
  switch (WrittenBaseType(t)) {
    case TPSBaseType::U8:
    case TPSBaseType::S8:
    case TPSBaseType::Char:
      out.push_back(static_cast<char>(c.I & 0xFF));
      break;
    case TPSBaseType::U16:
    case TPSBaseType::S16:
    case TPSBaseType::WideChar: {
      auto v = static_cast<uint16_t>(c.I);
      PutBytes(out, &v, 2);
      break;
    }
    case TPSBaseType::U32:
    case TPSBaseType::S32:
    case TPSBaseType::ProcPtr:
      PutU32(out, static_cast<uint32_t>(c.I));
      break;
    case TPSBaseType::Single: {
      auto f = static_cast<float>(c.F);
      PutBytes(out, &f, 4);
      break;
    }
    case TPSBaseType::Double: {
      auto d = static_cast<double>(c.F);
      PutBytes(out, &d, 8);
      break;
    }
    case TPSBaseType::S64:
    case TPSBaseType::Currency:
      PutBytes(out, &c.I, 8);
      break;
    case TPSBaseType::Extended: {
      // long double is the 80-bit format on the platforms this system builds for.
      unsigned char buf[sizeof(long double)] = {};
      long double v = c.F;
      std::memcpy(buf, &v, sizeof v);
      // Only the ten bytes that hold the value are written; the rest of a long double is padding.
      PutBytes(out, buf, 10);
      break;
    }
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      PutU32(out, static_cast<uint32_t>(c.S.size()));
      out += c.S;
      break;
    case TPSBaseType::WideString:
    case TPSBaseType::UnicodeString:
      // The length counts characters, not bytes. Each byte of the constant becomes one two-byte
      // unit with a zero high byte, so "AB" gives the length 2 and then 41 00 42 00.
      PutU32(out, static_cast<uint32_t>(c.S.size()));
      for (unsigned char ch : c.S) {
        out.push_back(static_cast<char>(ch));
        out.push_back('\0');
      }
      break;
    case TPSBaseType::Set: {
      std::string bits = c.S;
      // Brings the bits to the size of the set type, filling up with absent elements, because the
      // written value carries no length of its own.
      bits.resize(static_cast<TPSSetType*>(t)->ByteSize(), '\0');
      out += bits;
      break;
    }
    default:
      break;
  }
}

// ---- code buffer ----

uint32_t TPSPascalCompiler::CodePos() const {
  // The position of the next byte in the current procedure's code. It moves with each emission, so
  // callers save it before they emit anything further.
  return static_cast<uint32_t>(fProc->Data.size());
}

void TPSPascalCompiler::EmitByte(uint8_t b) {
  fProc->Data.push_back(static_cast<char>(b));
}

void TPSPascalCompiler::EmitU32(uint32_t v) {
  PutU32(fProc->Data, v);
}

void TPSPascalCompiler::EmitOp(Opcode op) {
  EmitByte(static_cast<uint8_t>(op));
}

// Leaves four zero bytes for the offset and returns where they are, so that PatchJump or
// PatchJumpTo can fill them in once the target is known.
uint32_t TPSPascalCompiler::EmitJump(Opcode op) {
  EmitOp(op);
  uint32_t at = CodePos();
  EmitU32(0);
  return at;
}

void TPSPascalCompiler::PatchJumpTo(uint32_t operandPos, uint32_t target) {
  // The offset counts from the end of its own four bytes. With the operand at 10, a target of 30
  // gives 30 - 14 = 16, and a target of 4 gives -10, stored as F6 FF FF FF.
  auto offset = static_cast<uint32_t>(static_cast<int32_t>(target - (operandPos + 4)));
  for (int i = 0; i < 4; ++i)
    fProc->Data[operandPos + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
}

void TPSPascalCompiler::PatchJump(uint32_t operandPos) {
  PatchJumpTo(operandPos, CodePos());
}

// The kind byte decides what follows: a constant carries its type and value, a variable only its
// number N, and the element kinds N and then K, which is a fixed element number or the number of
// the variable holding the index.
void TPSPascalCompiler::EmitOperand(const TPSOperand& o) {
  EmitByte(static_cast<uint8_t>(o.Kind));
  if (o.Kind == OperandKind::Const) {
    WriteConstant(fProc->Data, o.Const);
    return;
  }
  EmitU32(o.N);
  if (o.Kind != OperandKind::Var) EmitU32(o.K);
}

// Emits the push and returns the variable number of the new slot. fStackDepth must follow the
// run-time stack exactly, because the numbers of later temporaries are computed from it: at a
// depth of 2 the new slot is kFrameSlotBias + 3.
uint32_t TPSPascalCompiler::PushTemp(TPSType* t) {
  UseType(t);
  EmitOp(Opcode::PUSHTYPE);
  EmitU32(static_cast<uint32_t>(Resolve(t)->FinalTypeNo));
  ++fStackDepth;
  return executor::kFrameSlotBias + fStackDepth;
}

// Drops the topmost temporary, so temporaries have to be released in the reverse order of their
// creation.
void TPSPascalCompiler::PopTemp() {
  EmitOp(Opcode::POP);
  --fStackDepth;
}

static TPSOperand VarOperand(uint32_t n) {
  TPSOperand o;
  o.N = n;
  return o;
}

// ---- operands ----

bool TPSPascalCompiler::ToOperand(TPSValue& v, TPSOperand& out, TPSTempScope& scope) {
  // Constants and variables become operands directly, while a computed value is first stored in a
  // temporary of its own type. Such a temporary belongs to [scope], so the operand may be used
  // only while [scope] still holds it. The call can emit code, which is why callers finish it
  // before they emit the opcode of their own instruction.
  switch (v.Kind) {
    case TPSValueKind::Data:
      out.Kind = OperandKind::Const;
      out.Const = v.Data;
      return true;
    case TPSValueKind::TypeRef:
      out.Kind = OperandKind::Const;
      out.Const.Type = v.Type;
      out.Const.Ref = v.Data.Ref;
      return true;
    case TPSValueKind::Nil:
      out.Kind = OperandKind::Const;
      // Nil is written as an unsigned zero, whatever the type of the destination.
      out.Const = TPSConstValue{fU32Type, 0};
      return true;
    case TPSValueKind::ProcPtr:
      out.Kind = OperandKind::Const;
      out.Const = TPSConstValue{v.Type ? v.Type : AnonymousType(TPSBaseType::ProcPtr), v.Data.I};
      return true;
    case TPSValueKind::GlobalVar:
    case TPSValueKind::LocalVar:
    case TPSValueKind::ParamVar:
    case TPSValueKind::StackVar:
      return ReducePath(v, out, scope);
    case TPSValueKind::Array:
      // A set made of constants alone needs no temporary; one with a computed element goes on to
      // the default case and is built at run time.
      if (v.Type && Resolve(v.Type)->BaseType == TPSBaseType::Set && IsConstSet(v)) {
        out.Kind = OperandKind::Const;
        return BuildConstSet(v, out.Const);
      }
      [[fallthrough]];
    default: {
      if (!v.Type) return FailAt(v.Where, ecTypeMismatch);
      uint32_t t = scope.Push(v.Type);
      out = VarOperand(t);
      return EmitInto(out, v.Type, v, nullptr);
    }
  }
}

// Longer designator chains go through Pointer temporaries, since an operand names at most one
// step below its variable.
bool TPSPascalCompiler::ReducePath(TPSValue& v, TPSOperand& out, TPSTempScope& scope) {
  // Walks the path from its base variable. In a path of three steps, the first two each leave a
  // pointer in a temporary, which becomes the base of the next step, and the third becomes the
  // operand itself.
  uint32_t base = v.VarNo;
  if (v.Left) {
    base = scope.Push(v.Left->Type);
    if (!EmitInto(VarOperand(base), v.Left->Type, *v.Left, nullptr)) return false;
  }
  if (v.Subs.empty()) {
    out = VarOperand(base);
    return true;
  }
  for (size_t i = 0; i < v.Subs.size(); ++i) {
    TPSSubItem& s = v.Subs[i];
    TPSOperand step;
    step.N = base;
    if (!s.IsValue) {
      step.Kind = OperandKind::Element;
      step.K = s.Index;
    } else if (s.IndexValue->Kind == TPSValueKind::Data) {
      step.Kind = OperandKind::Element;
      // The low bound is taken off at compile time: index 7 of an array starting at 5 becomes
      // element 2.
      step.K = static_cast<uint32_t>(s.IndexValue->Data.I - s.LowBound);
    } else {
      step.Kind = OperandKind::IndexedElement;
      TPSType* it = ValueType(*s.IndexValue);
      // A plain small integer variable can serve as the index directly when the array starts at 0,
      // which saves the copy made below.
      if (IsVariable(*s.IndexValue) && s.IndexValue->Subs.empty() && s.LowBound == 0 &&
          executor::IsSmallIntBaseType(it->BaseType)) {
        step.K = s.IndexValue->VarNo;
      } else {
        uint32_t idx = scope.Push(fS32Type);
        if (!EmitInto(VarOperand(idx), fS32Type, *s.IndexValue, nullptr)) return false;
        // The low bound is taken off in the temporary, so the program's own index variable keeps
        // its value.
        if (s.LowBound != 0) {
          EmitOp(Opcode::CALC);
          EmitByte(1);
          EmitOperand(VarOperand(idx));
          TPSOperand low;
          low.Kind = OperandKind::Const;
          low.Const = TPSConstValue{fS32Type, s.LowBound};
          EmitOperand(low);
        }
        step.K = idx;
      }
    }
    // The last step stays an operand and not a pointer, so the instruction using it can address
    // the element itself.
    if (i + 1 == v.Subs.size()) {
      out = step;
      return true;
    }
    uint32_t p = scope.Push(fPointerType);
    EmitOp(Opcode::SETPOINTER);
    EmitOperand(VarOperand(p));
    EmitOperand(step);
    base = p;
  }
  return true;
}

// Whether [v] reads storage that writing below the variable [root] may change.
bool TPSPascalCompiler::ReadsStorageOf(const TPSValue& v, uint32_t root) const {
  // Looks through the whole tree: index values, both operands, call arguments and constructor
  // items. EmitBinaryInto relies on the answer to decide whether it may overwrite the destination
  // before the right operand is read.
  if (v.IsVar() && !v.Left && MayShareStorage(v.VarNo, root)) return true;
  for (const auto& s : v.Subs)
    if (s.IndexValue && ReadsStorageOf(*s.IndexValue, root)) return true;
  if (v.Left && ReadsStorageOf(*v.Left, root)) return true;
  if (v.Right && ReadsStorageOf(*v.Right, root)) return true;
  for (const auto& p : v.Params)
    if (p.Value && ReadsStorageOf(*p.Value, root)) return true;
  for (const auto& i : v.Items)
    if (i && ReadsStorageOf(*i, root)) return true;
  return false;
}

// The variable a with statement's pointer refers to, or [var] itself.
uint32_t TPSPascalCompiler::StorageRoot(uint32_t var) const {
  for (const auto& w : fWiths)
    if (w.PointerVar == var) return w.Root;
  return var;
}

// The type of [var] when it is a var or out parameter of the procedure being compiled.
TPSType* TPSPascalCompiler::ByReferenceType(uint32_t var) const {
  if (!fProc || var >= executor::kFrameSlotBias) return nullptr;
  // Parameters count downwards from the slot below kFrameSlotBias, and a function's result takes
  // the first place. In a function, kFrameSlotBias - 1 is the result and kFrameSlotBias - 2 the
  // first parameter; in a procedure the first parameter is at kFrameSlotBias - 1. EmitCall pushes
  // in the matching order.
  uint32_t j = executor::kFrameSlotBias - 1 - var;
  uint32_t first = fProc->Decl.Result ? 1 : 0;
  if (j < first || j - first >= fProc->Decl.Params.size()) return nullptr;
  const auto& param = fProc->Decl.Params[j - first];
  return param.Mode == TPSParameterMode::pmIn ? nullptr : param.Type;
}

TPSType* TPSPascalCompiler::GlobalType(uint32_t var) const {
  return var < fVars.size() ? fVars[var]->Type : nullptr;
}

// Whether two variables may name the same storage: the same variable (also through a with
// statement), or a var parameter and a caller's variable that may have been passed for it — a
// global or another var parameter of a type that can hold it. The procedure's own locals and
// value parameters are never a caller's.
bool TPSPascalCompiler::MayShareStorage(uint32_t a, uint32_t b) const {
  // Both numbers are reduced to their roots first, so a with statement's pointer and the variable
  // it stands for compare as equal.
  a = StorageRoot(a);
  b = StorageRoot(b);
  if (a == b) return true;
  TPSType* refA = ByReferenceType(a);
  TPSType* refB = ByReferenceType(b);
  if (!refA && !refB) return false;
  TPSType* param = refA ? refA : refB;
  uint32_t other = refA ? b : a;
  TPSType* otherType = refA && refB ? refB : GlobalType(other);
  if (!otherType) return false;
  TPSType* t = Resolve(otherType);
  bool structured = t->Kind == TPSTypeKind::Record || t->BaseType == TPSBaseType::StaticArray ||
                    t->BaseType == TPSBaseType::Array;
  return structured || SameType(t, param);
}

// ---- emission into a destination ----

bool TPSPascalCompiler::EmitInto(const TPSOperand& dest, TPSType* destType, TPSValue& v,
                                 const TPSValue* destValue) {
  // Chooses how the value of [v] gets into [dest]. [destValue] is the source form of [dest] and is
  // needed to detect overlap between the destination and the expression; it is null when [dest] is
  // a fresh temporary or slot that the expression cannot mention.
  switch (v.Kind) {
    case TPSValueKind::BinOp:
      return EmitBinaryInto(dest, destType, v, destValue);
    case TPSValueKind::UnOp:
      return EmitUnaryInto(dest, destType, v, destValue);
    case TPSValueKind::ProcNo:
    case TPSValueKind::ProcVal:
      return EmitCall(v, &dest, destType);
    case TPSValueKind::Array:
      return EmitArrayInto(dest, destType, v);
    case TPSValueKind::Accessor:
      // Property accesses must have been turned into calls or variables before emission, as
      // EmitAssignment does for its two sides.
      return Fail(ecInternalError, "00015");
    default: {
      TPSTempScope scope(*this);
      TPSOperand src;
      if (!ToOperand(v, src, scope)) return false;
      EmitOp(Opcode::ASSIGN);
      EmitOperand(dest);
      EmitOperand(src);
      return true;
    }
  }
}

bool TPSPascalCompiler::EmitViaTemp(const TPSOperand& dest, TPSValue& v) {
  // The value is computed in its own type, and the final ASSIGN carries it over to the type of
  // [dest]. An integer sum assigned to a Double is thus added as integers first. The destination
  // stays untouched by this code until that ASSIGN.
  uint32_t t = PushTemp(v.Type);
  if (!EmitInto(VarOperand(t), v.Type, v, nullptr)) return false;
  EmitOp(Opcode::ASSIGN);
  EmitOperand(dest);
  EmitOperand(VarOperand(t));
  PopTemp();
  return true;
}

bool TPSPascalCompiler::EmitBinaryInto(const TPSOperand& dest, TPSType* destType, TPSValue& v,
                                       const TPSValue* destValue) {
  if (!SameType(v.Type, destType)) return EmitViaTemp(dest, v);
  // A comparison writes [dest] only once, in a single instruction after both operands are ready,
  // so it needs none of the overlap checks below.
  if (v.Op >= 12) {
    TPSTempScope scope(*this);
    TPSOperand l;
    TPSOperand r;
    if (!ToOperand(*v.Left, l, scope) || !ToOperand(*v.Right, r, scope)) return false;
    EmitOp(Opcode::COMPARE);
    EmitByte(kCompareCodes[v.Op - 12]);
    EmitOperand(dest);
    EmitOperand(l);
    EmitOperand(r);
    return true;
  }
  // For x := x + y the left operand is already in place and one CALC is enough. For x := y + x,
  // loading y into x would destroy the right operand, so the next test sends it through a
  // temporary.
  bool leftIsDest = destValue && SameDesignator(*v.Left, *destValue);
  // Once the destination holds the left operand, a right operand that reads the destination's
  // storage, under its own name or another, would see the new value: such expressions are
  // computed in a temporary instead.
  if (destValue && !leftIsDest && ReadsStorageOf(*v.Right, destValue->VarNo))
    return EmitViaTemp(dest, v);
  if (!leftIsDest && !EmitInto(dest, destType, *v.Left, destValue)) return false;
  // With short-circuit evaluation a decided "and" or "or" jumps over its right operand.
  bool shortCircuit = (CompilerOptions & icBooleanShortCircuit) && (v.Op == 7 || v.Op == 8) &&
                      IsBooleanType(Resolve(v.Type), fBooleanType);
  TPSCondJump skip{};
  if (shortCircuit) {
    // The left operand is already in [dest] and is also the result if it decides the expression:
    // false for operator 7, true for operator 8. Jumping past the CALC therefore leaves the right
    // answer in [dest].
    skip.At = EmitJump(v.Op == 7 ? Opcode::COND_NOT_GOTO : Opcode::COND_GOTO);
    EmitOperand(dest);
    // The condition operand stands behind the four offset bytes, so the instruction ends later
    // than a plain jump would; PatchCondJump gets this end position along with the offset's place.
    skip.End = CodePos();
  }
  TPSTempScope scope(*this);
  TPSOperand r;
  if (!ToOperand(*v.Right, r, scope)) return false;
  EmitOp(Opcode::CALC);
  // Operator 11 shares the CALC code of operator 3; the others below 12 are written unchanged.
  EmitByte(static_cast<uint8_t>(v.Op == 11 ? 3 : v.Op));
  EmitOperand(dest);
  EmitOperand(r);
  // The temporaries of the right operand exist only when the jump is not taken. Their POPs must
  // stand before the jump target, otherwise the skipping path would pop slots it never pushed.
  scope.Release();
  if (shortCircuit) PatchCondJump(skip, CodePos());
  return true;
}

bool TPSPascalCompiler::EmitUnaryInto(const TPSOperand& dest, TPSType* destType, TPSValue& v,
                                      const TPSValue* destValue) {
  if (!SameType(v.Type, destType)) return EmitViaTemp(dest, v);
  auto op = static_cast<TPSUnOp>(v.Op);
  if (op == TPSUnOp::Cast) {
    TPSTempScope scope(*this);
    TPSOperand src;
    if (!ToOperand(*v.Left, src, scope)) return false;
    // A cast is an ASSIGN between operands of different types, so the conversion takes place when
    // it runs.
    EmitOp(Opcode::ASSIGN);
    EmitOperand(dest);
    EmitOperand(src);
    return true;
  }
  // The operand is loaded into [dest] and then changed in place: y := -x becomes an ASSIGN of x to
  // y and a MINUS on y.
  if (!EmitInto(dest, destType, *v.Left, destValue)) return false;
  TPSType* t = Resolve(destType);
  EmitOp(op == TPSUnOp::Neg               ? Opcode::MINUS
         : IsBooleanType(t, fBooleanType) ? Opcode::BNOT
                                          : Opcode::INOT);
  EmitOperand(dest);
  return true;
}

// Set constructors are built at compile time; their elements must be constants.
bool TPSPascalCompiler::BuildConstSet(TPSValue& v, TPSConstValue& set) {
  TPSType* t = Resolve(v.Type);
  set = TPSConstValue{t};
  set.S.assign(static_cast<TPSSetType*>(t)->ByteSize(), '\0');
  for (auto& item : v.Items) {
    int64_t bit = 0;
    if (item->Kind != TPSValueKind::Data) continue;  // added at run time, see EmitArrayInto
    if (!ConstToOrdinal(item->Data, bit)) return FailAt(item->Where, ecTypeMismatch);
    // The limit is the bits the set type stores, so a set of 32 bytes accepts 0 to 255.
    if (bit < 0 || static_cast<uint64_t>(bit) >= set.S.size() * 8)
      return FailAt(item->Where, ecTypeMismatch);
    // Element 10 goes to byte 10 / 8 = 1 and bit 10 % 8 = 2, which is the value 4. An element
    // listed twice sets the same bit again.
    auto byte = static_cast<size_t>(bit / 8);
    set.S[byte] = static_cast<char>(set.S[byte] | (1 << (bit % 8)));
  }
  return true;
}

bool TPSPascalCompiler::IsConstSet(const TPSValue& v) const {
  for (const auto& item : v.Items)
    if (item->Kind != TPSValueKind::Data) return false;
  return true;
}

// Elements that are not constants join the set through the predefined Include routine.
bool TPSPascalCompiler::IncludeElements(const TPSOperand& dest, TPSType* setType, TPSValue& v) {
  uint32_t include = UseProc(FindRegProc(MakeHash("INCLUDE"), "INCLUDE"));
  TPSType* element = static_cast<TPSSetType*>(setType)->SetType;
  for (auto& item : v.Items) {
    if (item->Kind == TPSValueKind::Data) continue;
    // The value is pushed first and the pointer to the set last, following the order of EmitCall,
    // where the first parameter is pushed after the others. Both are dropped after each call, so
    // every element starts at the same stack depth.
    uint32_t value = PushTemp(element);
    if (!EmitInto(VarOperand(value), element, *item, nullptr)) return false;
    uint32_t target = PushTemp(fPointerType);
    EmitOp(Opcode::SETPOINTER);
    EmitOperand(VarOperand(target));
    EmitOperand(dest);
    EmitOp(Opcode::CALL);
    EmitU32(include);
    PopTemp();
    PopTemp();
  }
  return true;
}

bool TPSPascalCompiler::EmitArrayInto(const TPSOperand& dest, TPSType* destType, TPSValue& v) {
  TPSType* t = Resolve(v.Type);
  if (!t) return Fail(ecTypeMismatch);
  if (t->BaseType == TPSBaseType::Set) {
    TPSOperand src;
    src.Kind = OperandKind::Const;
    if (!BuildConstSet(v, src.Const)) return false;
    EmitOp(Opcode::ASSIGN);
    EmitOperand(dest);
    EmitOperand(src);
    // The constant elements are assigned first, since the ASSIGN replaces the whole set and would
    // wipe out elements included earlier.
    return IncludeElements(dest, t, v);
  }
  // The array is built in a temporary and assigned as a whole at the end, so items that read the
  // destination still see its former contents, as in a := [a[1], a[0]].
  uint32_t arr = PushTemp(t);
  uint32_t count = PushTemp(fS32Type);
  TPSOperand n;
  n.Kind = OperandKind::Const;
  n.Const = TPSConstValue{fS32Type, static_cast<int64_t>(v.Items.size())};
  EmitOp(Opcode::ASSIGN);
  EmitOperand(VarOperand(count));
  EmitOperand(n);
  // PUSHVAR puts the array on top of the count as the first argument. It is not counted in
  // fStackDepth, so a bare POP takes it off and PopTemp then drops the count.
  EmitOp(Opcode::PUSHVAR);
  EmitOperand(VarOperand(arr));
  EmitOp(Opcode::CALL);
  EmitU32(UseProc(FindRegProc(MakeHash("SETARRAYLENGTH"), "SETARRAYLENGTH")));
  EmitOp(Opcode::POP);
  PopTemp();
  TPSType* el = Resolve(static_cast<TPSArrayType*>(t)->ArrayType);
  for (size_t i = 0; i < v.Items.size(); ++i) {
    TPSOperand slot;
    slot.Kind = OperandKind::Element;
    slot.N = arr;
    slot.K = static_cast<uint32_t>(i);
    if (el->BaseType == TPSBaseType::Pointer) {
      TPSTempScope scope(*this);
      TPSOperand src;
      if (!ToOperand(*v.Items[i], src, scope)) return false;
      EmitOp(Opcode::SETCOPYPOINTER);
      EmitOperand(slot);
      EmitOperand(src);
    } else if (!EmitInto(slot, el, *v.Items[i], nullptr)) {
      return false;
    }
  }
  EmitOp(Opcode::ASSIGN);
  EmitOperand(dest);
  EmitOperand(VarOperand(arr));
  PopTemp();
  (void)destType;
  return true;
}

// ---- the call sequence ----

bool TPSPascalCompiler::EmitCall(TPSValue& call, const TPSOperand* dest, TPSType* destType) {
  // The stack order is fixed: a temporary for the procedure value, one for the result, the
  // arguments from last to first, and the result reference on top. Everything is taken down in
  // reverse. With [dest] null the result is still received, since the called function expects its
  // slot, and is then dropped.
  uint32_t pushed = 0;
  TPSOperand procVal;
  if (call.Kind == TPSValueKind::ProcVal) {
    if (IsVariable(*call.Left) && call.Left->Subs.empty()) {
      procVal = VarOperand(call.Left->VarNo);
    } else {
      procVal = VarOperand(PushTemp(call.Left->Type));
      ++pushed;
      if (!EmitInto(procVal, call.Left->Type, *call.Left, nullptr)) return false;
    }
  }
  TPSOperand result;
  bool resultTemp = false;
  if (call.Type) {
    // With matching types the function writes straight into the destination; otherwise its result
    // is collected in a temporary and converted by the ASSIGN after the call.
    if (dest && SameType(destType, call.Type)) {
      result = *dest;
    } else {
      result = VarOperand(PushTemp(call.Type));
      resultTemp = true;
    }
  }
  for (size_t i = call.Params.size(); i-- > 0;) {
    TPSParameter& p = call.Params[i];
    if (p.Mode == TPSParameterMode::pmIn) {
      TPSType* t = p.ExpectedType ? p.ExpectedType : p.Value->Type;
      // The slot is pushed before its value is computed. Temporaries needed for the value lie
      // above the slot and are gone before the next argument, so the arguments stay side by side.
      uint32_t slot = PushTemp(t);
      if (!EmitInto(VarOperand(slot), t, *p.Value, nullptr)) return Fail(ecInternalError, "00015");
    } else {
      // An argument passed by reference takes a pointer slot. The slot comes before [scope], so
      // temporaries used to reach the target are released above it.
      uint32_t slot = PushTemp(fPointerType);
      TPSTempScope scope(*this);
      TPSOperand target;
      if (!ToOperand(*p.Value, target, scope)) return Fail(ecInternalError, "00015");
      EmitOp(Opcode::SETPOINTER);
      EmitOperand(VarOperand(slot));
      EmitOperand(target);
    }
  }
  if (call.Type) {
    EmitOp(Opcode::PUSHVAR);
    EmitOperand(result);
  }
  if (call.Kind == TPSValueKind::ProcVal) {
    EmitOp(Opcode::CALLVAR);
    EmitOperand(procVal);
  } else {
    EmitOp(Opcode::CALL);
    EmitU32(call.ProcNo);
  }
  // Undoes the PUSHVAR, which sits above the arguments and is not part of fStackDepth.
  if (call.Type) EmitOp(Opcode::POP);
  for (size_t i = 0; i < call.Params.size(); ++i)
    PopTemp();
  if (resultTemp) {
    if (dest) {
      EmitOp(Opcode::ASSIGN);
      EmitOperand(*dest);
      EmitOperand(result);
    }
    PopTemp();
  }
  for (; pushed > 0; --pushed)
    PopTemp();
  return true;
}

bool TPSPascalCompiler::EmitStatementCall(TPSValue& v) {
  return EmitCall(v, nullptr, nullptr);
}

bool TPSPascalCompiler::EmitAssignment(VP& dest, VP& src, const TPSSourcePos& at) {
  // The source is resolved before the destination, because a write to a property takes it as an
  // argument of the call.
  if (src->Kind == TPSValueKind::Accessor && !MaterializeRead(src)) return false;
  if (dest->Kind == TPSValueKind::Accessor) {
    if (!MaterializeAccess(dest, &src)) return false;
    return EmitStatementCall(*dest);
  }
  TPSType* dt = ValueType(*dest);
  TPSType* st = ValueType(*src);
  if (src->Kind == TPSValueKind::Nil) {
    if (dt->BaseType == TPSBaseType::Class || dt->BaseType == TPSBaseType::Interface)
      return EmitNilAssignment(dest);
    if (dt->BaseType == TPSBaseType::String || dt->BaseType == TPSBaseType::PChar) {
      // Nil for a string or PChar destination is replaced by a constant of the string type, so the
      // ordinary assignment below handles it. A procedure pointer keeps the Nil value, which
      // ToOperand writes as zero.
      src = MakeConstValue(TPSConstValue{fStringType});
      st = fStringType;
    } else if (dt->BaseType != TPSBaseType::ProcPtr) {
      return FailAt(at, ecTypeMismatch);
    }
  } else if (src->Kind == TPSValueKind::Array) {
    if (!ArrayConstructorTo(src, dt)) return FailAt(at, ecTypeMismatch);
  } else if (src->Kind == TPSValueKind::ProcPtr) {
    if (dt->BaseType != TPSBaseType::ProcPtr) return FailAt(at, ecTypeMismatch);
    // The procedure constant takes on the destination's type, so that it is written with that
    // type's number.
    src->Type = dt;
  } else if ((src->Kind == TPSValueKind::ProcNo || src->Kind == TPSValueKind::ProcVal) && !st) {
    return Fail(ecNoResult);
  } else if (!st || !IsCompatibleType(dt, st, false)) {
    return FailAt(at, ecTypeMismatch);
  }
  TPSTempScope scope(*this);
  TPSOperand d;
  // The destination's path is worked out before the source value, and its pointer and index
  // temporaries stay alive until the assignment has been emitted.
  if (!ReducePath(*dest, d, scope)) return false;
  return EmitInto(d, dt, *src, dest.get());
}

bool TPSPascalCompiler::EmitNilAssignment(VP& dest) {
  TPSType* dt = ValueType(*dest);
  TPSParametersDecl decl;
  TPSParameterDecl p;
  p.OrgName = "VarNo";
  p.Mode = TPSParameterMode::pmInOut;
  p.Type = dt;
  decl.Params.push_back(p);
  int32_t slot = -1;
  // A class keeps the helper's number in its own NilProcNo, where later assignments find it. Other
  // types use the local slot, which lasts for this call only.
  int32_t* helper = &slot;
  if (dt->Kind == TPSTypeKind::Class) helper = &static_cast<TPSClassType*>(dt)->Cl->NilProcNo;
  VP call = MakeProcCall(HelperProc(*helper, "class:-", decl), decl);
  TPSParameter arg;
  // The position is copied before the next line moves [dest] away; the caller's [dest] is empty
  // afterwards.
  arg.Where = dest->Where;
  arg.Value = std::move(dest);
  call->Params.push_back(std::move(arg));
  if (!CheckCallArgs(*call)) return false;
  return EmitStatementCall(*call);
}

// ---- debug records ----

void TPSPascalCompiler::WriteDebugRecord(const TPSSourcePos& at) {
  // A handler that returns false suppresses the record for this position; without a handler every
  // position is recorded.
  if (OnWriteLine && !OnWriteLine(*this, at.Pos, at.Row, at.Col)) return;
  uint32_t pos = at.Pos;
  uint32_t row = at.Row;
  uint32_t col = at.Col;
  std::string file;
  // The handler may change the copies and name another file, while [at] itself keeps the
  // compiler's own position.
  if (OnTranslateLineInfo) OnTranslateLineInfo(*this, pos, row, col, file);
  // The file name ends at the byte 1, and five four-byte numbers follow. Those may contain bytes
  // of any value, so a reader must take them by length and not search for the next marker.
  fDebugOutput.push_back('\4');
  fDebugOutput += file;
  fDebugOutput.push_back('\1');
  PutU32(fDebugOutput, fProcNo);
  PutU32(fDebugOutput, CodePos());
  PutU32(fDebugOutput, pos);
  PutU32(fDebugOutput, row);
  PutU32(fDebugOutput, col);
}

void TPSPascalCompiler::WriteProcDebugHeader(TPSInternalProcedure& proc, uint32_t procNo) {
  fDebugOutput.push_back('\2');
  PutU32(fDebugOutput, procNo);
  // The result comes before the parameters, in the same order as their slots. For a function with
  // parameters A and B the list is Result, A, B, each followed by the byte 1, and a zero byte ends
  // it.
  if (proc.Decl.Result) fDebugOutput += "Result\1";
  for (auto& p : proc.Decl.Params)
    fDebugOutput += p.OrgName + '\1';
  fDebugOutput.push_back('\0');
  // The local names form a record of their own, which names its procedure and ends like every
  // name list, so that a reader can tell where the next record starts.
  fDebugOutput.push_back('\3');
  PutU32(fDebugOutput, procNo);
  for (auto& v : proc.ProcVars)
    fDebugOutput += v.VarName.OrgName + '\1';
  fDebugOutput.push_back('\0');
}

}  // namespace tarvo::compiler
