// The expression reader: builds value trees for expressions and designators, types them, folds
// constant operations and checks call arguments.
#include <cstring>

#include "engine/compiler/codegen.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::compiler {

using executor::MakeHash;
using VP = std::unique_ptr<TPSValue>;

// Turns the tokens of an expression into a tree of TPSValue nodes, each with a type and a source
// position. ReadExpression descends through the relational, additive and term levels to
// ReadFactor, and MakeBinary types or folds each operator on the way back. Names go through
// ResolveIdentifier and then ReadDesignatorTail, which adds fields, indexes, members and calls.
// Properties, string elements and late-bound members stay Accessor nodes until MaterializeAccess
// turns them into a read or write call, because the reader cannot tell earlier which one is
// wanted. Calls pass through argument conversion, which works on the call's own copy of the
// declaration. A null result means failure, and callers must stop there.
int BinaryOperatorOf(TPSTokenKind k);

namespace {

VP NewValue(TPSValueKind kind, TPSType* type, const TPSSourcePos& at) {
  auto v = std::make_unique<TPSValue>(kind);
  v->Type = type;
  v->Where = at;
  return v;
}

// Encodes a signature for an import text: one byte for the result, then one per parameter, 0 for
// by value and 1 for var or out. A function with (a; var b) gives the bytes 1, 0, 1.
std::string ModeBytes(const TPSParametersDecl& decl) {
  std::string s;
  s.push_back(decl.Result ? 1 : 0);
  for (const auto& p : decl.Params)
    s.push_back(p.Mode == TPSParameterMode::pmIn ? 0 : 1);
  return s;
}

}  // namespace

// A node with Left set is a temporary made by WrapInTemp. It can be indexed like a variable but
// does not qualify as a var argument.
bool TPSPascalCompiler::IsVariable(const TPSValue& v) const {
  return v.IsVar() && !v.Left;
}

TPSType* TPSPascalCompiler::ValueType(const TPSValue& v) const {
  return Resolve(v.Type);
}

VP TPSPascalCompiler::MakeConstValue(const TPSConstValue& c) {
  auto v = NewValue(TPSValueKind::Data, c.Type, CurrentPos());
  v->Data = c;
  UseType(c.Type);
  return v;
}

// [operand] is the encoded place the node refers to, while [varNo] is the plain index told to the
// hook. [varKind] is 0 for a global, 1 for a parameter and 2 for a local; globals are reported
// with procedure -1.
VP TPSPascalCompiler::MakeVarRef(uint32_t operand, TPSType* type, int varKind, uint32_t varNo) {
  if (OnUseVariable)
    OnUseVariable(*this, varKind, varNo, varKind == 0 ? -1 : static_cast<int32_t>(fProcNo),
                  static_cast<uint32_t>(fP->Position()), {});
  auto v = NewValue(varKind == 0   ? TPSValueKind::GlobalVar
                    : varKind == 1 ? TPSValueKind::ParamVar
                                   : TPSValueKind::LocalVar,
                    type, CurrentPos());
  v->VarNo = operand;
  return v;
}

// Gives a registered routine its number in fProcs at first use and the same number afterwards, so
// a routine that is never used takes no entry.
uint32_t TPSPascalCompiler::UseProc(TPSRegProc* rp) {
  if (rp->ProcNo < 0) {
    rp->ProcNo = static_cast<int32_t>(fProcs.size());
    fProcs.push_back(std::make_unique<TPSExternalProcedure>(rp, CurrentPos()));
  }
  return static_cast<uint32_t>(rp->ProcNo);
}

// [slot] is the caller's cache, negative until the helper exists. The first call creates a
// nameless routine from [importDecl] and [decl] and stores its number in [slot]; later calls
// ignore both arguments. The routine is not put into fRegProcIndex, so a script cannot reach it by
// name.
uint32_t TPSPascalCompiler::HelperProc(int32_t& slot, std::string importDecl,
                                       TPSParametersDecl decl) {
  if (slot < 0) {
    auto rp = std::make_unique<TPSRegProc>();
    rp->ExportName = false;
    rp->ImportDecl = std::move(importDecl);
    rp->Decl = std::move(decl);
    TPSRegProc* raw = rp.get();
    fRegProcs.push_back(std::move(rp));
    slot = static_cast<int32_t>(UseProc(raw));
  }
  return static_cast<uint32_t>(slot);
}

VP TPSPascalCompiler::MakeProcCall(uint32_t procNo, const TPSParametersDecl& decl) {
  auto v = NewValue(TPSValueKind::ProcNo, decl.Result, CurrentPos());
  v->ProcNo = procNo;
  v->Decl = decl;
  if (decl.Result) UseType(decl.Result);
  return v;
}

// [helperName] must be uppercase and name a registered routine, since the result of the lookup is
// used directly. Each argument is moved into the call and then converted like one written in the
// script.
VP TPSPascalCompiler::MakeHelperCall(const char* helperName, std::vector<VP> args) {
  std::string upper(helperName);
  TPSRegProc* rp = FindRegProc(MakeHash(upper), upper);
  VP call = MakeProcCall(UseProc(rp), rp->Decl);
  for (size_t i = 0; i < args.size(); ++i) {
    TPSParameter p;
    p.Where = args[i]->Where;
    p.Value = std::move(args[i]);
    call->Params.push_back(std::move(p));
  }
  return CheckCallArgs(*call) ? std::move(call) : nullptr;
}

// ---- binary levels ----

VP TPSPascalCompiler::ReadExpression() {
  // Bounds the recursion, as brackets, arguments and indexes all come back through here.
  // LeaveNesting also runs when the read fails, so the depth stays balanced.
  if (!EnterNesting()) return nullptr;
  VP v = ReadRelational();
  LeaveNesting();
  return v;
}

// Relational = Additive { ('=' | '<>' | '<' | '>' | '<=' | '>=' | IN | IS) Additive }
VP TPSPascalCompiler::ReadRelational() {
  VP l = ReadAdditive();
  while (l) {
    int op = BinaryOperatorOf(Tok());
    // Codes from 12 up are relational. Any other token is left unread for the caller.
    if (op < 12) return l;
    TPSSourcePos at = CurrentPos();
    Next();
    VP r = ReadAdditive();
    if (!r) return nullptr;
    l = MakeBinary(op, std::move(l), std::move(r), at);
  }
  return l;
}

// Additive = Term { ('+' | '-' | OR | XOR) Term }
VP TPSPascalCompiler::ReadAdditive() {
  VP l = ReadTerm();
  while (l) {
    int op = BinaryOperatorOf(Tok());
    if (op != 0 && op != 1 && op != 8 && op != 9) return l;
    TPSSourcePos at = CurrentPos();
    Next();
    VP r = ReadTerm();
    if (!r) return nullptr;
    l = MakeBinary(op, std::move(l), std::move(r), at);
  }
  return l;
}

// Term = Factor { ('*' | '/' | DIV | MOD | AND | SHL | SHR | AS) Factor }
VP TPSPascalCompiler::ReadTerm() {
  VP l = ReadFactor();
  while (l) {
    int op = BinaryOperatorOf(Tok());
    if (op != 2 && op != 3 && op != 4 && op != 5 && op != 6 && op != 7 && op != 10 && op != 11)
      return l;
    TPSSourcePos at = CurrentPos();
    Next();
    VP r = ReadFactor();
    if (!r) return nullptr;
    l = MakeBinary(op, std::move(l), std::move(r), at);
  }
  return l;
}

// Warns about and/or with a constant operand. Each side is tested on its own, so an expression may
// get two warnings. They are hints to the script's writer and do not stop the compilation.
void TPSPascalCompiler::WarnBooleanConstants(int op, const TPSValue& l, const TPSValue& r) {
  auto isBoolConst = [&](const TPSValue& v) {
    return v.Kind == TPSValueKind::Data && Resolve(v.Type) == fBooleanType;
  };
  auto warn = [&](const TPSValue& v, TPSPascalCompilerWarningType kind, std::string param) {
    MakeWarning({}, kind, std::move(param)).SetCustomPos(v.Where.Pos, v.Where.Row, v.Where.Col);
  };
  if (op != 7 && op != 8) return;
  bool isAnd = op == 7;
  if (isBoolConst(l)) {
    // True with "and", and False with "or", leave the other operand to decide, so the constant is
    // not needed. The opposite pairs fix the result: "False and x" is False whatever x is.
    if (isAnd == (l.Data.I != 0))
      warn(l, ewIsNotNeeded, isAnd ? "\"True and\"" : "\"False or\"");
    else
      warn(l, ewCalculationAlwaysEvaluatesTo, isAnd ? "False" : "True");
  }
  if (isBoolConst(r)) {
    if (isAnd == (r.Data.I != 0))
      warn(r, ewIsNotNeeded, isAnd ? "\"and True\"" : "\"or False\"");
    else
      warn(r, ewCalculationAlwaysEvaluatesTo, isAnd ? "False" : "True");
  }
}

// The order of the steps matters. Casts and nil go first because they do not follow the ordinary
// operator typing. Set constructors get their type next, since GetTypeForOp works from the operand
// types. Folding comes last, after the types are accepted.
VP TPSPascalCompiler::MakeBinary(int op, VP l, VP r, const TPSSourcePos& at) {
  if (op == 10) {  // as: a cast to the type on the right
    if (r->Kind != TPSValueKind::TypeRef) return Fail(ecTypeMismatch), nullptr;
    TPSType* lt = ValueType(*l);
    // Class to class needs a check at run time and becomes a helper call. Other targets become a
    // plain Cast node.
    if (r->Data.Ref->BaseType == TPSBaseType::Class && lt && lt->BaseType == TPSBaseType::Class)
      return MakeClassCast(std::move(l), r->Data.Ref);
    auto v = NewValue(TPSValueKind::UnOp, r->Data.Ref, at);
    v->Op = static_cast<int>(TPSUnOp::Cast);
    v->Left = std::move(l);
    UseType(v->Type);
    return v;
  }
  if (l->Kind == TPSValueKind::Nil || r->Kind == TPSValueKind::Nil)
    return MakeNilComparison(op, std::move(l), std::move(r), at);
  if (op == 19 && l->Kind != TPSValueKind::Array && r->Kind == TPSValueKind::Array &&
      ValueType(*l)) {
    // x in [a, b]: the constructor takes the set type whose elements are x's type.
    for (auto& t : fTypes)
      if (t->Kind == TPSTypeKind::Set &&
          Resolve(static_cast<TPSSetType*>(t.get())->SetType) == ValueType(*l)) {
        r->Type = t.get();
        break;
      }
    // No existing set type has this element type, so an unnamed one is created. Its elements must
    // be integers, enumeration values or Char.
    if (r->Kind == TPSValueKind::Array && !r->Type) {
      auto st = std::make_unique<TPSSetType>(ValueType(*l));
      if (!IsIntegerType(ValueType(*l)) && ValueType(*l)->BaseType != TPSBaseType::Enum &&
          ValueType(*l)->BaseType != TPSBaseType::Char)
        return Fail(ecTypeMismatch), nullptr;
      r->Type = AddType(std::move(st), {});
    }
    UseType(r->Type);
  }
  // A set constructor takes the set type of the other operand.
  for (VP* side : {&l, &r}) {
    VP& other = side == &l ? r : l;
    TPSType* ot = other->Kind == TPSValueKind::Array ? nullptr : ValueType(*other);
    if ((*side)->Kind == TPSValueKind::Array && !(*side)->Type && ot &&
        ot->BaseType == TPSBaseType::Set && !ArrayConstructorTo(*side, ot))
      return FailAt(at, ecTypeMismatch), nullptr;
  }
  // Must run before folding, which merges the operands and loses their separate positions.
  WarnBooleanConstants(op, *l, *r);
  TPSType* result = GetTypeForOp(op, l->Type, r->Type);
  if (!result) {
    FailAt(at, ecTypeMismatch);
    return nullptr;
  }
  UseType(result);
  // FoldConst computes into the copy [c], so 2 + 3 leaves a single Data node with 5, placed where
  // the left operand stood. Operators 18 and 19 stay BinOp nodes even with constant operands.
  if (l->Kind == TPSValueKind::Data && r->Kind == TPSValueKind::Data && op != 19 && op != 18) {
    TPSConstValue c = l->Data;
    if (!FoldConst(op, c, r->Data)) return nullptr;
    VP v = MakeConstValue(c);
    v->Where = l->Where;
    return v;
  }
  auto v = NewValue(TPSValueKind::BinOp, result, at);
  v->Op = op;
  v->Left = std::move(l);
  v->Right = std::move(r);
  return v;
}

// nil compares with references: strings (as the empty string), classes, interfaces and
// procedure pointers.
VP TPSPascalCompiler::MakeNilComparison(int op, VP l, VP r, const TPSSourcePos& at) {
  VP& nil = l->Kind == TPSValueKind::Nil ? l : r;
  VP& other = l->Kind == TPSValueKind::Nil ? r : l;
  TPSType* t = other->Kind == TPSValueKind::Nil ? nullptr : ValueType(*other);
  if ((op != 16 && op != 17) || !t) return FailAt(at, ecTypeMismatch), nullptr;
  switch (t->BaseType) {
    case TPSBaseType::String:
    case TPSBaseType::PChar:
      // Strings have no nil of their own here, so "s = nil" is built as a comparison of s with the
      // empty string.
      nil = MakeConstValue(TPSConstValue(fStringType, std::string()));
      break;
    case TPSBaseType::Class:
    case TPSBaseType::Interface:
      break;
    case TPSBaseType::ProcPtr:
      // An untyped nil is replaced by a procedure pointer of the other operand's type, so both
      // sides of the comparison agree.
      nil = NewValue(TPSValueKind::ProcPtr, t, at);
      break;
    default:
      return FailAt(at, ecTypeMismatch), nullptr;
  }
  // Equality is symmetric: the executor compares the reference with nil on its right.
  auto v = NewValue(TPSValueKind::BinOp, fBooleanType, at);
  v->Op = op;
  v->Left = std::move(other);
  v->Right = std::move(nil);
  return v;
}

// ---- factors ----

// Factor = '(' Expression ')' | '[' list ']' | NOT Factor | '-' Factor | '+' Factor | '@' ident |
// NIL
//        | literal | CHR '(' e ')' | ORD '(' e ')' | SUCC/PRED '(' e ')' | ASSIGNED '(' d ')' |
//        Designator
VP TPSPascalCompiler::ReadFactor() {
  switch (Tok()) {
    case tkOpenRound:
      return ReadParenFactor();
    case tkOpenBlock:
      return ReadArrayConstructor();
    case tkNot:
    case tkMinus:
      return ReadUnaryFactor(Tok() == tkNot);
    case tkPlus: {
      // A run of signs such as "+ + + x" recurses without passing ReadExpression, so it has to
      // count its own nesting.
      if (!EnterNesting()) return nullptr;
      Next();
      VP v = ReadFactor();
      LeaveNesting();
      return v;
    }
    case tkAddressOf:
      return ReadAddressOf();
    case tkNil: {
      VP v = NewValue(TPSValueKind::Nil, nullptr, CurrentPos());
      Next();
      return v;
    }
    case tkInteger:
    case tkHexInt:
    case tkReal:
    case tkString:
    case tkChar:
      return ReadLiteralFactor();
    case tkChr:
      return ReadChr();
    case tkOrd:
      return ReadOrd();
    case tkIdentifier: {
      const std::string& upper = fP->TokenText();
      // These names are ordinary identifiers to the parser and are caught before any lookup, so a
      // script's own declaration of the same name is not reached from an expression.
      if (upper == "SUCC" || upper == "PRED") return ReadSuccPred(upper == "SUCC");
      if (upper == "ASSIGNED") return ReadAssigned();
      VP v = ReadDesignator(false);
      if (!v) return nullptr;
      // Inside an expression an accessor can only be meant as a read, so the call is built now.
      if (v->Kind == TPSValueKind::Accessor && !MaterializeRead(v)) return nullptr;
      // A procedure without a result is a valid designator, since a statement may call it, but it
      // has no value to give to an expression.
      if ((v->Kind == TPSValueKind::ProcNo || v->Kind == TPSValueKind::ProcVal) && !v->Type)
        return Fail(ecNoResult), nullptr;
      return v;
    }
    default:
      return Fail(ecSyntaxError), nullptr;
  }
}

VP TPSPascalCompiler::ReadLiteralFactor() {
  TPSConstValue c;
  // Saved first because reading the literal moves the parser on, and MakeConstValue would record
  // the position after it.
  TPSSourcePos at = CurrentPos();
  bool ok = (Tok() == tkString || Tok() == tkChar) ? ReadStringLiteral(c) : ReadNumberLiteral(c);
  if (!ok) return nullptr;
  VP v = MakeConstValue(c);
  v->Where = at;
  return v;
}

VP TPSPascalCompiler::ReadParenFactor() {
  Next();
  VP v = ReadExpression();
  if (!v) return nullptr;
  if (!Expect(tkCloseRound, ecCloseRoundExpected)) return nullptr;
  return v;
}

// ArrayConstructor = '[' [Expression {',' Expression}] ']'
VP TPSPascalCompiler::ReadArrayConstructor() {
  VP v = NewValue(TPSValueKind::Array, nullptr, CurrentPos());
  Next();
  if (Tok() != tkCloseBlock) {
    for (;;) {
      VP item = ReadExpression();
      if (!item) return nullptr;
      v->Items.push_back(std::move(item));
      if (Tok() != tkComma) break;
      Next();
    }
  }
  if (!Expect(tkCloseBlock, ecCloseBlockExpected)) return nullptr;
  return v;
}

// The operand is a single factor, so the sign binds tighter than any binary operator: "not a = b"
// is read as "(not a) = b".
VP TPSPascalCompiler::ReadUnaryFactor(bool isNot) {
  TPSSourcePos at = CurrentPos();
  if (!EnterNesting()) return nullptr;
  Next();
  VP operand = ReadFactor();
  LeaveNesting();
  if (!operand) return nullptr;
  TPSType* t = ValueType(*operand);
  bool ok = isNot ? (IsIntegerType(t) || IsBooleanType(t, fBooleanType) ||
                     (t && t->BaseType == TPSBaseType::Variant))
                  : (IsNumericType(t) || (t && t->BaseType == TPSBaseType::Variant));
  if (!ok) return FailAt(at, ecTypeMismatch), nullptr;
  // Folded in place, so -5 is a constant like 5 and can take part in further folding.
  if (operand->Kind == TPSValueKind::Data) {
    if (!ConstNegate(operand->Data, isNot)) return nullptr;
    return operand;
  }
  VP v = NewValue(TPSValueKind::UnOp, operand->Type, at);
  v->Op = static_cast<int>(isNot ? TPSUnOp::Not : TPSUnOp::Neg);
  v->Left = std::move(operand);
  return v;
}

// AddressOf = '@' ident (a script procedure)
VP TPSPascalCompiler::ReadAddressOf() {
  Next();
  if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected), nullptr;
  int32_t no = FindInternalProc(MakeHash(fP->TokenText()), fP->TokenText());
  if (no < 0) return Fail(ecUnknownIdentifier, fP->RawToken()), nullptr;
  VP v = NewValue(TPSValueKind::ProcPtr, nullptr, CurrentPos());
  v->Data.I = no;
  v->ProcNo = static_cast<uint32_t>(no);
  Next();
  return v;
}

// Chr = CHR '(' Expression ')'
VP TPSPascalCompiler::ReadChr() {
  TPSSourcePos at = CurrentPos();
  Next();
  if (!Expect(tkOpenRound, ecOpenRoundExpected)) return nullptr;
  VP e = ReadExpression();
  if (!e) return nullptr;
  if (!IsIntegerType(ValueType(*e))) return Fail(ecTypeMismatch), nullptr;
  if (!Expect(tkCloseRound, ecCloseRoundExpected)) return nullptr;
  TPSType* charType = AnonymousType(TPSBaseType::Char);
  if (e->Kind == TPSValueKind::Data) {
    e->Data.Type = e->Type = charType;
    // Keeps the low byte, so chr(321) and chr(65) are the same character: 321 is 256 + 65.
    e->Data.I &= 0xFF;
    return e;
  }
  VP v = NewValue(TPSValueKind::UnOp, charType, at);
  v->Op = static_cast<int>(TPSUnOp::Cast);
  v->Left = std::move(e);
  return v;
}

// Ord = ORD '(' Expression ')'
VP TPSPascalCompiler::ReadOrd() {
  TPSSourcePos at = CurrentPos();
  Next();
  if (!Expect(tkOpenRound, ecOpenRoundExpected)) return nullptr;
  VP e = ReadExpression();
  if (!e) return nullptr;
  TPSType* t = ValueType(*e);
  if (!t || !(IsIntegerType(t) || t->BaseType == TPSBaseType::Char ||
              t->BaseType == TPSBaseType::WideChar || t->BaseType == TPSBaseType::Enum))
    return Fail(ecTypeMismatch), nullptr;
  if (!Expect(tkCloseRound, ecCloseRoundExpected)) return nullptr;
  // A constant just changes its type, since its ordinal is already in Data.I: ord(chr(66)) arrives
  // as a Char holding 66 and leaves as the number 66.
  if (e->Kind == TPSValueKind::Data) {
    e->Data.Type = e->Type = fU32Type;
    return e;
  }
  VP v = NewValue(TPSValueKind::UnOp, fU32Type, at);
  v->Op = static_cast<int>(TPSUnOp::Cast);
  v->Left = std::move(e);
  return v;
}

// SuccPred = (SUCC | PRED) '(' Expression ')': e + 1 or e - 1 with the type of e
VP TPSPascalCompiler::ReadSuccPred(bool succ) {
  TPSSourcePos at = CurrentPos();
  Next();
  if (!Expect(tkOpenRound, ecOpenRoundExpected)) return nullptr;
  VP e = ReadExpression();
  if (!e) return nullptr;
  TPSType* t = ValueType(*e);
  if (!t || !(IsIntegerType(t) || t->BaseType == TPSBaseType::Enum))
    return Fail(ecTypeMismatch), nullptr;
  if (!Expect(tkCloseRound, ecCloseRoundExpected)) return nullptr;
  // The step takes the operand's own resolved type, so both sides of the addition match, for
  // enumerations too.
  TPSConstValue one{t, 1};
  if (e->Kind == TPSValueKind::Data) {
    e->Data.I += succ ? 1 : -1;
    return e;
  }
  // Built directly rather than through MakeBinary, so the node keeps the type of e instead of one
  // chosen by GetTypeForOp. Op 0 adds and op 1 subtracts.
  auto v = NewValue(TPSValueKind::BinOp, e->Type, at);
  v->Op = succ ? 0 : 1;
  v->Left = std::move(e);
  v->Right = MakeConstValue(one);
  return v;
}

// Assigned = ASSIGNED '(' Designator ')'
VP TPSPascalCompiler::ReadAssigned() {
  Next();
  if (!Expect(tkOpenRound, ecOpenRoundExpected)) return nullptr;
  VP d = ReadDesignator(false);
  if (!d) return nullptr;
  if (d->Kind == TPSValueKind::Accessor && !MaterializeRead(d)) return nullptr;
  TPSType* t = ValueType(*d);
  if (!t || !(t->BaseType == TPSBaseType::Class || t->BaseType == TPSBaseType::Interface ||
              t->BaseType == TPSBaseType::PChar || t->BaseType == TPSBaseType::String))
    return Fail(ecTypeMismatch), nullptr;
  if (!Expect(tkCloseRound, ecCloseRoundExpected)) return nullptr;
  std::vector<VP> args;
  args.push_back(std::move(d));
  TPSRegProc* rp = FindRegProc(MakeHash("!ASSIGNED"), "!ASSIGNED");
  VP call = MakeProcCall(UseProc(rp), rp->Decl);
  TPSParameter p;
  p.Where = args[0]->Where;
  p.Value = std::move(args[0]);
  p.ExpectedType = p.Value->Type;  // any reference value is tested as it is
  // MakeProcCall copied the declaration, so this retypes the parameter for this call and leaves
  // the registered routine alone. The argument is set up by hand because CheckCallArgs is not used
  // here.
  call->Decl.Params[0].Type = p.Value->Type;
  call->Params.push_back(std::move(p));
  return call;
}

// ---- designators ----

VP TPSPascalCompiler::ReadDesignator(bool forAssignment) {
  VP v = ResolveIdentifier(forAssignment);
  if (!v) return nullptr;
  return ReadDesignatorTail(std::move(v), forAssignment);
}

// Fixes which declaration a name means when several match: the with blocks from the innermost out,
// then Result, parameters and locals, then global variables, types, script procedures, registered
// routines and constants. Changing the order changes the meaning of scripts. A successful lookup
// leaves the parser past the name.
VP TPSPascalCompiler::ResolveIdentifier(bool forAssignment) {
  // Copied, as it is still compared after Next has replaced the parser's token.
  const std::string upper = fP->TokenText();
  const uint32_t h = MakeHash(upper);
  TPSSourcePos at = CurrentPos();
  for (auto it = fWiths.rbegin(); it != fWiths.rend(); ++it) {
    TPSType* wt = Resolve(it->Type);
    if (wt->Kind == TPSTypeKind::Record) {
      int field = static_cast<TPSRecordType*>(wt)->FindField(h, upper);
      // This record has no such field, so the search goes on with the next enclosing with block.
      if (field < 0) continue;
      VP v = NewValue(TPSValueKind::StackVar, nullptr, at);
      v->VarNo = it->PointerVar;
      TPSSubItem s;
      s.Index = static_cast<uint32_t>(field);
      s.Type = static_cast<TPSRecordType*>(wt)->Fields[field].Type;
      v->Type = s.Type;
      v->Subs.push_back(std::move(s));
      Next();
      return v;
    }
    if (wt->Kind == TPSTypeKind::Class &&
        static_cast<TPSClassType*>(wt)->Cl->FindMember(h, upper)) {
      VP obj = NewValue(TPSValueKind::StackVar, wt, at);
      obj->VarNo = it->PointerVar;
      // No Next here, unlike the record case: ClassMember expects to find the member name as the
      // current token.
      return ClassMember(std::move(obj), forAssignment);
    }
  }
  // fProcs[0] is excluded because it has no Result, parameters or locals to search; names used
  // there go on to the global tables.
  if (fProc && fProc != fProcs[0].get()) {
    if (upper == "RESULT") {
      if (!fProc->Decl.Result) return Fail(ecUnknownIdentifier, fP->RawToken()), nullptr;
      fProc->ResultUsed = true;
      VP v = MakeVarRef(ParamOperand(0), fProc->Decl.Result, 1, 0);
      Next();
      return v;
    }
    // The result takes parameter operand 0 in a function and pushes the others up by one. In a
    // function f(a, b), a is operand 1 and b is 2, while the hook still gets 0 and 1. In a
    // procedure, a is operand 0.
    uint32_t first = fProc->Decl.Result ? 1 : 0;
    for (size_t i = 0; i < fProc->Decl.Params.size(); ++i)
      if (executor::FastUppercase(fProc->Decl.Params[i].OrgName) == upper) {
        VP v = MakeVarRef(ParamOperand(first + static_cast<uint32_t>(i)),
                          fProc->Decl.Params[i].Type, 1, static_cast<uint32_t>(i));
        Next();
        return v;
      }
    for (size_t i = 0; i < fProc->ProcVars.size(); ++i)
      if (fProc->ProcVars[i].VarName.Is(h, upper)) {
        fProc->ProcVars[i].Used = true;
        VP v = MakeVarRef(LocalOperand(static_cast<uint32_t>(i)), fProc->ProcVars[i].Type, 2,
                          static_cast<uint32_t>(i));
        Next();
        return v;
      }
  } else if (upper == "RESULT") {
    return Fail(ecUnknownIdentifier, fP->RawToken()), nullptr;
  }
  for (uint32_t i : fVarIndex.Find(h))
    if (fVars[i]->VarName.Name == upper) {
      TPSVar& var = *fVars[i];
      var.Used = true;
      // Such a variable has no storage that the script touches directly. It becomes an accessor
      // carrying its name, and reads and writes turn into helper calls with that name.
      if (Resolve(var.Type)->BaseType == TPSBaseType::NotificationVariant) {
        VP v = NewValue(TPSValueKind::Accessor, fVariantType, at);
        v->Accessor = TPSAccessorKind::Notification;
        v->Name = var.VarName.OrgName;
        Next();
        return v;
      }
      VP v = MakeVarRef(i, var.Type, 0, i);
      Next();
      return v;
    }
  if (TPSType* t = FindTypeOldest(h, upper)) {
    Next();
    return ReadTypeUse(t);
  }
  int32_t ip = FindInternalProc(h, upper);
  if (ip >= 0) {
    Next();
    auto& proc = static_cast<TPSInternalProcedure&>(*fProcs[ip]);
    return ReadCallArgs(MakeProcCall(static_cast<uint32_t>(ip), proc.Decl));
  }
  if (TPSRegProc* rp = FindRegProc(h, upper)) {
    Next();
    // Tested after the lookup, so LOW and HIGH get this treatment when they resolve to the
    // registered routines and not when the script declares those names itself.
    if (upper == "LOW" || upper == "HIGH") return ReadBoundsCall(rp, upper == "HIGH");
    return ReadCallArgs(MakeProcCall(UseProc(rp), rp->Decl));
  }
  for (uint32_t i : fConstIndex.Find(h))
    if (fConsts[i].ConstName.Name == upper) {
      VP v = MakeConstValue(fConsts[i].Value);
      v->Where = at;
      Next();
      return v;
    }
  return Fail(ecUnknownIdentifier, fP->RawToken()), nullptr;
}

// TypeUse = T '(' Expression ')' | T '.' Constructor [Args] | T (a type reference)
VP TPSPascalCompiler::ReadTypeUse(TPSType* t) {
  TPSSourcePos at = CurrentPos();
  TPSType* rt = Resolve(t);
  UseType(rt);
  if (Tok() == tkOpenRound) {
    Next();
    VP e = ReadExpression();
    if (!e) return nullptr;
    if (!Expect(tkCloseRound, ecCloseRoundExpected)) return nullptr;
    TPSType* et = ValueType(*e);
    // A cast between different classes is checked by a helper at run time. A cast to the same
    // class goes on to the plain cast below.
    if (rt->BaseType == TPSBaseType::Class && et && et->BaseType == TPSBaseType::Class && et != rt)
      return MakeClassCast(std::move(e), rt);
    if (!et || !IsCompatibleType(rt, et, true)) return FailAt(at, ecTypeMismatch), nullptr;
    VP v = NewValue(TPSValueKind::UnOp, rt, at);
    v->Op = static_cast<int>(TPSUnOp::Cast);
    v->Left = std::move(e);
    return v;
  }
  if (Tok() == tkPeriod) {
    if (rt->Kind != TPSTypeKind::Class) return Fail(ecClassTypeExpected), nullptr;
    Next();
    if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected), nullptr;
    TPSCompileTimeClass* cl = static_cast<TPSClassType*>(rt)->Cl;
    TPSDelphiClassItem* item = cl->FindMember(MakeHash(fP->TokenText()), fP->TokenText());
    if (!item || item->ItemKind != TPSClassItemKind::Constructor)
      return Fail(ecUnknownIdentifier, fP->RawToken()), nullptr;
    if (cl->Abstract) MakeWarning({}, ewAbstractClass, {});
    Next();
    // A constructor called on a type has no object yet, so the type's number is passed in the
    // place of Self.
    TPSConstValue typeNo{fU32Type, rt->FinalTypeNo};
    VP call = MethodCall(MakeConstValue(typeNo), item);
    // The member's declaration may come from a parent class. The result is set to the class that
    // was named, so a constructor inherited by T still yields a T.
    call->Type = rt;
    call->Decl.Result = rt;
    return ReadCallArgs(std::move(call));
  }
  // A bare type name is a value of its own kind, with the type in Data.Ref. The "as" operator and
  // Low and High take it from there.
  VP v = NewValue(TPSValueKind::TypeRef, AnonymousType(TPSBaseType::Type), at);
  v->Data.Ref = rt;
  return v;
}

// Calls the helper with the object and the number of the target type. The slot belongs to the
// target class, so casts to one class share one external procedure, whatever class they start
// from.
VP TPSPascalCompiler::MakeClassCast(VP obj, TPSType* target) {
  TPSCompileTimeClass* cl = static_cast<TPSClassType*>(target)->Cl;
  TPSParametersDecl decl;
  decl.Result = target;
  TPSParameterDecl org;
  org.OrgName = "Org";
  org.Type = obj->Type;
  TPSParameterDecl typeNo;
  typeNo.OrgName = "TypeNo";
  typeNo.Type = fU32Type;
  decl.Params = {org, typeNo};
  uint32_t no = HelperProc(cl->CastProcNo, "class:+", decl);
  VP call = MakeProcCall(no, decl);
  TPSParameter a;
  a.Where = obj->Where;
  a.Value = std::move(obj);
  call->Params.push_back(std::move(a));
  TPSParameter b;
  b.Value = MakeConstValue(TPSConstValue{fU32Type, target->FinalTypeNo});
  call->Params.push_back(std::move(b));
  return CheckCallArgs(*call) ? std::move(call) : nullptr;
}

// Low(x) and High(x). The executor sees only the stored base type of x, which says nothing of an
// enumeration's range and, for a type name, is the type number; so bounds that the type fixes are
// folded here and only texts and dynamic arrays are left to the executor.
VP TPSPascalCompiler::ReadBoundsCall(TPSRegProc* rp, bool high) {
  VP call = ReadCallArgs(MakeProcCall(0, rp->Decl));  // the number is given once it stays a call
  if (!call) return nullptr;
  const TPSValue& arg = *call->Params[0].Value;
  TPSType* t = arg.Kind == TPSValueKind::TypeRef ? arg.Data.Ref : ValueType(arg);
  int64_t low, highValue;
  // The call is dropped in favour of a constant, and as UseProc has not been called for it,
  // folding does not add the routine to fProcs. With bounds 3 and 7, High becomes 7.
  if (t && FixedBounds(t, low, highValue)) {
    VP v = MakeConstValue(TPSConstValue{rp->Decl.Result, high ? highValue : low});
    v->Where = call->Where;
    return v;
  }
  // A type name whose bounds are not fixed has no value the executor could measure, so it is
  // refused.
  if (arg.Kind == TPSValueKind::TypeRef)
    return FailAt(call->Params[0].Where, ecTypeMismatch), nullptr;
  call->ProcNo = UseProc(rp);
  return call;
}

// Args = '(' [Expression {',' Expression}] ')'
VP TPSPascalCompiler::ReadCallArgs(VP call) {
  if (Tok() == tkOpenRound) {
    Next();
    if (Tok() != tkCloseRound) {
      for (;;) {
        TPSParameter p;
        p.Where = CurrentPos();
        p.Value = ReadExpression();
        if (!p.Value) return nullptr;
        call->Params.push_back(std::move(p));
        if (Tok() != tkComma) break;
        Next();
      }
    }
    if (!Expect(tkCloseRound, ecCloseRoundExpected)) return nullptr;
  }
  return CheckCallArgs(*call) ? std::move(call) : nullptr;
}

bool TPSPascalCompiler::CheckCallArgs(TPSValue& call) {
  if (call.Params.size() != call.Decl.Params.size()) return Fail(ecInvalidnumberOfParameters);
  for (size_t i = 0; i < call.Params.size(); ++i)
    if (!ConvertArgument(call, i)) return false;
  return true;
}

// Fits one argument to its parameter and records the type to pass it as. It may rewrite the
// parameter's type, which affects this call alone because the declaration in the node is a copy. A
// parameter without a type takes the type of its argument.
bool TPSPascalCompiler::ConvertArgument(TPSValue& call, size_t index) {
  TPSParameter& arg = call.Params[index];
  TPSParameterDecl& decl = call.Decl.Params[index];
  arg.Mode = decl.Mode;
  // A var or out parameter needs a variable, and an accessor has no address to hand over. For a
  // value parameter the accessor is read into a call first.
  if (arg.Value->Kind == TPSValueKind::Accessor &&
      (decl.Mode != TPSParameterMode::pmIn || !MaterializeRead(arg.Value)))
    return FailAt(arg.Where, ecVariableExpected);
  TPSType* at = ValueType(*arg.Value);
  TPSType* pt = Resolve(decl.Type);
  bool anyString = decl.Type && decl.Type->Name.Name == "ANYSTRING";
  if (decl.Mode != TPSParameterMode::pmIn) {
    if (!IsVariable(*arg.Value)) return FailAt(arg.Where, ecVariableExpected);
    if (!pt) {
      decl.Type = at;
    } else if (anyString) {
      // An AnyString var parameter takes either of the two string types and adopts it, so the
      // routine writes back to a variable of the type it was told.
      if (!at ||
          (at->BaseType != TPSBaseType::String && at->BaseType != TPSBaseType::UnicodeString))
        return FailAt(arg.Where, ecTypeMismatch);
      decl.Type = at;
    } else if (at != pt) {
      // Var arguments need the identical type, because the routine writes through them. The
      // exception is two arrays with the same element type, even if they were declared separately.
      bool sameArrays = at && at->BaseType == TPSBaseType::Array &&
                        pt->BaseType == TPSBaseType::Array &&
                        Resolve(static_cast<TPSArrayType*>(at)->ArrayType) ==
                            Resolve(static_cast<TPSArrayType*>(pt)->ArrayType);
      if (!sameArrays) return FailAt(arg.Where, ecTypeMismatch);
    }
    arg.ExpectedType = decl.Type;
    return true;
  }
  if (!pt) {
    // With no parameter type to go by, a constructor, nil or a procedure address has nothing to
    // take its type from.
    if (arg.Value->Kind == TPSValueKind::Array) return FailAt(arg.Where, ecTypeMismatch);
    if (!at) return FailAt(arg.Where, ecTypeMismatch);
    decl.Type = arg.ExpectedType = at;
    return true;
  }
  if (anyString && at &&
      (at->BaseType == TPSBaseType::WideChar || at->BaseType == TPSBaseType::UnicodeString ||
       at->BaseType == TPSBaseType::WideString)) {
    // Wide text, single wide characters included, is passed as UnicodeString. Other arguments fall
    // through to the declared type.
    decl.Type = arg.ExpectedType = AnonymousType(TPSBaseType::UnicodeString);
    return true;
  }
  // A PChar parameter is handed over as the compiler's string type, although compatibility below
  // is still judged against PChar.
  arg.ExpectedType = pt->BaseType == TPSBaseType::PChar ? fStringType : pt;
  if (arg.Value->Kind == TPSValueKind::Array)
    return ArrayConstructorTo(arg.Value, pt) || FailAt(arg.Where, ecTypeMismatch);
  if (arg.Value->Kind == TPSValueKind::Nil) {
    if (pt->BaseType == TPSBaseType::Class || pt->BaseType == TPSBaseType::Interface ||
        pt->BaseType == TPSBaseType::String || pt->BaseType == TPSBaseType::PChar ||
        pt->BaseType == TPSBaseType::ProcPtr || pt->BaseType == TPSBaseType::Variant)
      return true;
    return FailAt(arg.Where, ecTypeMismatch);
  }
  if (arg.Value->Kind == TPSValueKind::ProcPtr) {
    if (pt->BaseType != TPSBaseType::ProcPtr) return FailAt(arg.Where, ecTypeMismatch);
    arg.Value->Type = pt;
    return true;
  }
  if (!at || !IsCompatibleType(pt, at, false)) return FailAt(arg.Where, ecTypeMismatch);
  return true;
}

// Gives an untyped constructor the type its context wants. The type is set once every item has
// been accepted. A mismatch returns false without recording an error, so the caller reports it at
// its own position.
bool TPSPascalCompiler::ArrayConstructorTo(VP& v, TPSType* target) {
  target = Resolve(target);
  if (target->BaseType == TPSBaseType::Set) {
    TPSType* el = Resolve(static_cast<TPSSetType*>(target)->SetType);
    for (auto& item : v->Items)
      if (!IsCompatibleType(el, ValueType(*item), false) &&
          !(el->BaseType == TPSBaseType::Enum && ValueType(*item) == el))
        return false;
    v->Type = target;
    return true;
  }
  // A target that is neither set nor array, such as a Variant, gets an open array of Variant.
  if (target->BaseType != TPSBaseType::Array) target = OpenArrayOf(fVariantType);
  UseType(target);
  TPSType* el = Resolve(static_cast<TPSArrayType*>(target)->ArrayType);
  for (auto& item : v->Items) {
    if (item->Kind == TPSValueKind::Accessor && !MaterializeRead(item)) return false;
    // An array with pointer elements takes items of any type, so the check is skipped for it.
    if (el->BaseType != TPSBaseType::Pointer && !IsCompatibleType(el, ValueType(*item), false))
      return false;
  }
  v->Type = target;
  return true;
}

// ---- designator tails ----

VP TPSPascalCompiler::ReadDesignatorTail(VP v, bool forAssignment) {
  for (;;) {
    if (!v) return nullptr;
    TPSType* t = ValueType(*v);
    bool accessor = v->Kind == TPSValueKind::Accessor;
    if (Tok() == tkPeriod) {
      if (accessor && !MaterializeRead(v)) return nullptr;
      // Fetched again because reading the accessor has replaced the node.
      t = ValueType(*v);
      if (!t) return Fail(ecSemicolonExpected), nullptr;
      if (t->Kind == TPSTypeKind::Record) {
        v = ReadFieldAccess(std::move(v));
      } else if (t->Kind == TPSTypeKind::Class) {
        Next();
        if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected), nullptr;
        v = ClassMember(std::move(v), forAssignment);
      } else if (t->Kind == TPSTypeKind::Interface) {
        v = InterfaceMember(std::move(v));
      } else if (t->BaseType == TPSBaseType::Variant) {
        v = ReadLateBound(std::move(v), forAssignment);
      } else {
        return Fail(ecSemicolonExpected), nullptr;
      }
    } else if (Tok() == tkOpenBlock) {
      if (accessor && !MaterializeRead(v)) return nullptr;
      v = ReadIndexAccess(std::move(v), forAssignment);
    } else if ((Tok() == tkOpenRound || Tok() == tkDereference) && !accessor &&
               v->Kind != TPSValueKind::ProcNo && v->Kind != TPSValueKind::ProcVal) {
      if (!t || t->Kind != TPSTypeKind::Procedural) return Fail(ecTypeMismatch), nullptr;
      if (Tok() == tkDereference) Next();
      auto call = NewValue(TPSValueKind::ProcVal,
                           static_cast<TPSProceduralType*>(t)->ProcDef.Result, CurrentPos());
      call->Decl = static_cast<TPSProceduralType*>(t)->ProcDef;
      call->Left = std::move(v);
      v = ReadCallArgs(std::move(call));
      if (v && Tok() != tkOpenRound && Tok() != tkDereference) continue;
      if (v && Tok() == tkOpenRound) return Fail(ecTypeMismatch), nullptr;
    } else {
      return v;
    }
  }
}

// FieldAccess = '.' ident
VP TPSPascalCompiler::ReadFieldAccess(VP v) {
  Next();
  if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected), nullptr;
  auto* rt = static_cast<TPSRecordType*>(ValueType(*v));
  int field = rt->FindField(MakeHash(fP->TokenText()), fP->TokenText());
  if (field < 0) return Fail(ecUnknownIdentifier, fP->RawToken()), nullptr;
  // A record returned by a call has no variable to take a field of, so it is put into a temporary
  // first.
  if (!v->IsVar()) v = WrapInTemp(std::move(v));
  TPSSubItem s;
  s.Index = static_cast<uint32_t>(field);
  s.Type = rt->Fields[field].Type;
  // The path grows inside one node: for r.a.b, Subs holds a and then b, and Type is the type of
  // the last step.
  v->Type = s.Type;
  v->Subs.push_back(std::move(s));
  Next();
  return v;
}

VP TPSPascalCompiler::WrapInTemp(VP v) {
  auto w = NewValue(TPSValueKind::StackVar, v->Type, v->Where);
  w->Left = std::move(v);
  return w;
}

// IndexAccess = '[' Expression ']'
VP TPSPascalCompiler::ReadIndexAccess(VP v, bool forAssignment) {
  TPSType* t = ValueType(*v);
  if (t && t->Kind == TPSTypeKind::Class) {
    TPSCompileTimeClass* cl = static_cast<TPSClassType*>(t)->Cl;
    TPSCompileTimeClass* c = cl;
    // The nearest class up the parent chain that has a default property supplies it, so a class
    // inherits it and may replace it. The opening bracket stays unread, because PropertyAccess
    // expects it.
    while (c && !c->DefaultProperty())
      c = c->Parent;
    if (!c) return Fail(ecPeriodExpected), nullptr;
    return PropertyAccess(std::move(v), c->DefaultProperty(), forAssignment, true);
  }
  Next();
  TPSSourcePos at = CurrentPos();
  VP index = ReadExpression();
  if (!index) return nullptr;
  if (!Expect(tkCloseBlock, ecCloseBlockExpected)) return nullptr;
  if (!IsIntegerType(ValueType(*index))) return FailAt(at, ecTypeMismatch), nullptr;
  if (t && (t->Kind == TPSTypeKind::Array || t->Kind == TPSTypeKind::StaticArray)) {
    if (!v->IsVar()) v = WrapInTemp(std::move(v));
    TPSSubItem s;
    s.Type = static_cast<TPSArrayType*>(t)->ArrayType;
    int64_t low =
        t->Kind == TPSTypeKind::StaticArray ? static_cast<TPSStaticArrayType*>(t)->StartOffset : 0;
    if (index->Kind == TPSValueKind::Data) {
      // Indexes are stored from zero: for array[5..9], a[7] becomes 2. An index not known yet
      // keeps its expression, and the low bound travels along in LowBound to be taken off later.
      s.Index = static_cast<uint32_t>(index->Data.I - low);
    } else {
      s.IsValue = true;
      s.IndexValue = std::move(index);
      s.LowBound = low;
    }
    v->Type = s.Type;
    v->Subs.push_back(std::move(s));
    return v;
  }
  if (t && (IsStringLike(t) || t->BaseType == TPSBaseType::Variant)) {
    // An element of a string or variant is not a place of its own, so it becomes an accessor
    // holding the base and the index. Reading and writing then go through helper routines.
    auto acc = NewValue(TPSValueKind::Accessor, nullptr, v->Where);
    if (t->BaseType == TPSBaseType::Variant) {
      acc->Accessor = TPSAccessorKind::VarElement;
      acc->Type = fVariantType;
    } else {
      acc->Accessor = TPSAccessorKind::StrElement;
      acc->Type = AnonymousType(IsWideStringLike(t) ? TPSBaseType::WideChar : TPSBaseType::Char);
    }
    acc->Items.push_back(std::move(v));
    acc->Items.push_back(std::move(index));
    return acc;
  }
  return Fail(ecTypeMismatch), nullptr;
}

// ---- host class members ----

VP TPSPascalCompiler::MethodCall(VP obj, TPSDelphiClassItem* item) {
  std::string text = "class:" + item->Owner->ClassName.Name + "|" + item->MemberName.Name + "|";
  text.push_back('\0');
  // Made from the declaration before Self is added, so the object has no byte of its own here.
  text += ModeBytes(item->Decl);
  TPSParametersDecl decl = item->Decl;
  TPSParameterDecl self;
  self.OrgName = "Self";
  self.Type = obj->Type;
  decl.Params.insert(decl.Params.begin(), self);
  uint32_t no = HelperProc(item->ProcNo, text, decl);
  VP call = MakeProcCall(no, decl);
  TPSParameter p;
  p.Where = obj->Where;
  p.Value = std::move(obj);
  call->Params.push_back(std::move(p));
  return call;
}

// Expects the member name as the current token, since both the "." suffix and a with block lead
// here. A property comes back as an accessor and a method as a finished call.
VP TPSPascalCompiler::ClassMember(VP obj, bool forAssignment) {
  auto* ct = static_cast<TPSClassType*>(ValueType(*obj));
  TPSDelphiClassItem* item = ct->Cl->FindMember(MakeHash(fP->TokenText()), fP->TokenText());
  if (!item) return Fail(ecUnknownIdentifier, fP->RawToken()), nullptr;
  Next();
  if (item->ItemKind == TPSClassItemKind::Property)
    return PropertyAccess(std::move(obj), item, forAssignment, false);
  if (item->ItemKind == TPSClassItemKind::Constructor && ct->Cl->Abstract)
    MakeWarning({}, ewAbstractClass, {});
  // The arguments follow the object in the call's argument list.
  return ReadCallArgs(MethodCall(std::move(obj), item));
}

// InterfaceMember = '.' ident [Args]: a call through the interface's method slot.
VP TPSPascalCompiler::InterfaceMember(VP obj) {
  Next();
  if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected), nullptr;
  TPSInterface* intf = static_cast<TPSInterfaceType*>(ValueType(*obj))->Intf;
  TPSInterfaceMethod* m =
      intf ? intf->FindMethod(MakeHash(fP->TokenText()), fP->TokenText()) : nullptr;
  if (!m) return Fail(ecUnknownIdentifier, fP->RawToken()), nullptr;
  Next();
  std::string text = "intf:.";
  // Written byte by byte from the lowest, so the text does not depend on the machine's byte order:
  // slot 258 becomes 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i)
    text.push_back(static_cast<char>((m->Slot >> (8 * i)) & 0xFF));
  text.push_back(static_cast<char>(m->CallingConvention));
  text += ModeBytes(m->Decl);
  TPSParametersDecl decl = m->Decl;
  TPSParameterDecl self;
  self.OrgName = "Self";
  self.Type = obj->Type;
  decl.Params.insert(decl.Params.begin(), self);
  VP call = MakeProcCall(HelperProc(m->ProcNo, text, decl), decl);
  TPSParameter p;
  p.Where = obj->Where;
  p.Value = std::move(obj);
  call->Params.push_back(std::move(p));
  return ReadCallArgs(std::move(call));
}

// Collects the object and then the indexes in Items. Their types are checked later by
// PropertyCall, once a read or a write is chosen. [defaultIndex] affects nothing but the error for
// a missing bracket.
VP TPSPascalCompiler::PropertyAccess(VP obj, TPSDelphiClassItem* item, bool, bool defaultIndex) {
  auto acc = NewValue(TPSValueKind::Accessor, item->Decl.Result, obj->Where);
  acc->Accessor = TPSAccessorKind::Property;
  acc->Item = item;
  acc->Items.push_back(std::move(obj));
  if (!item->Decl.Params.empty()) {
    if (!Expect(tkOpenBlock, defaultIndex ? ecPeriodExpected : ecOpenBlockExpected)) return nullptr;
    for (;;) {
      VP index = ReadExpression();
      if (!index) return nullptr;
      acc->Items.push_back(std::move(index));
      if (Tok() != tkComma) break;
      Next();
    }
    if (!Expect(tkCloseBlock, ecCloseBlockExpected)) return nullptr;
  }
  // One more than the index parameters, because Items[0] is the object. Properties without indexes
  // pass with that single item.
  if (acc->Items.size() != item->Decl.Params.size() + 1)
    return Fail(ecInvalidnumberOfParameters), nullptr;
  UseType(acc->Type);
  return acc;
}

// LateBound = '.' ident [ '(' args ')' | '[' args ']' ]
VP TPSPascalCompiler::ReadLateBound(VP v, bool) {
  Next();
  if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected), nullptr;
  auto acc = NewValue(TPSValueKind::Accessor, fVariantType, v->Where);
  acc->Accessor = TPSAccessorKind::LateBound;
  acc->Name = fP->RawToken();
  acc->Items.push_back(std::move(v));
  Next();
  if (Tok() == tkOpenRound || Tok() == tkOpenBlock) {
    TPSTokenKind close = Tok() == tkOpenRound ? tkCloseRound : tkCloseBlock;
    Next();
    if (Tok() != close) {
      for (;;) {
        VP a = ReadExpression();
        if (!a) return nullptr;
        acc->Items.push_back(std::move(a));
        if (Tok() != tkComma) break;
        Next();
      }
    }
    if (!Expect(close, close == tkCloseRound ? ecCloseRoundExpected : ecCloseBlockExpected))
      return nullptr;
  }
  return acc;
}

// Turns an accessor into the call that reads it.
bool TPSPascalCompiler::MaterializeRead(VP& v) {
  return MaterializeAccess(v, nullptr);
}

// Turns an accessor into the call that reads it, or with [value] the call that writes it.
bool TPSPascalCompiler::MaterializeAccess(VP& v, VP* value) {
  TPSValue& acc = *v;
  std::vector<VP> args;
  switch (acc.Accessor) {
    case TPSAccessorKind::Notification: {
      args.push_back(MakeConstValue(TPSConstValue(fStringType, acc.Name)));
      if (value) args.push_back(std::move(*value));
      VP call = MakeHelperCall(value ? "!NOTIFICATIONVARIANTSET" : "!NOTIFICATIONVARIANTGET",
                               std::move(args));
      if (!call) return false;
      v = std::move(call);
      return true;
    }
    case TPSAccessorKind::StrElement:
    case TPSAccessorKind::VarElement: {
      bool isVariant = acc.Accessor == TPSAccessorKind::VarElement;
      bool wide = !isVariant && IsWideStringLike(ValueType(*acc.Items[0]));
      bool baseIsVar = IsVariable(*acc.Items[0]);
      // Picks the helper by base type and direction. Reading a narrow string also depends on
      // whether the base is a variable: STRGET for one, STRGET2 for a temporary such as a function
      // result.
      const char* name = isVariant   ? (value ? "VARARRAYSET" : "VARARRAYGET")
                         : wide      ? (value ? "WSTRSET" : "WSTRGET")
                         : value     ? "STRSET"
                         : baseIsVar ? "STRGET"
                                     : "STRGET2";
      if (value) {
        // A changed character has to be stored somewhere, so writing to an element of a temporary
        // string or variant is refused.
        if (!baseIsVar) return Fail(ecVariableExpected);
        // The write helpers take the new value first and the base last: s[2] := c becomes
        // STRSET(c, 2, s). Reading takes the base and then the index.
        args.push_back(std::move(*value));
        args.push_back(std::move(acc.Items[1]));
        args.push_back(std::move(acc.Items[0]));
      } else {
        args.push_back(std::move(acc.Items[0]));
        args.push_back(std::move(acc.Items[1]));
      }
      VP call = MakeHelperCall(name, std::move(args));
      if (!call) return false;
      v = std::move(call);
      return true;
    }
    case TPSAccessorKind::LateBound: {
      TPSRegProc* rp = FindRegProc(MakeHash("IDISPATCHINVOKE"), "IDISPATCHINVOKE");
      VP call = MakeProcCall(UseProc(rp), rp->Decl);
      // The arguments travel in one array, with the written value as its last item. The boolean
      // beside it tells the executor whether this is a write. CheckCallArgs gives the array its
      // type.
      auto par = NewValue(TPSValueKind::Array, nullptr, acc.Where);
      for (size_t i = 1; i < acc.Items.size(); ++i)
        par->Items.push_back(std::move(acc.Items[i]));
      if (value) par->Items.push_back(std::move(*value));
      VP parts[4] = {std::move(acc.Items[0]),
                     MakeConstValue(TPSConstValue{fBooleanType, value ? 1 : 0}),
                     MakeConstValue(TPSConstValue(fStringType, acc.Name)), std::move(par)};
      for (auto& part : parts) {
        TPSParameter p;
        p.Where = acc.Where;
        p.Value = std::move(part);
        call->Params.push_back(std::move(p));
      }
      if (!CheckCallArgs(*call)) return false;
      v = std::move(call);
      return true;
    }
    case TPSAccessorKind::Property:
      return PropertyCall(v, value);
  }
  return false;
}

// Builds the getter call, or with [value] the setter call. Access 1 marks a read-only property and
// 2 a write-only one; both are tested before anything is moved out of the accessor.
bool TPSPascalCompiler::PropertyCall(VP& v, VP* value) {
  TPSValue& acc = *v;
  TPSDelphiClassItem* item = acc.Item;
  if (!value && item->Access == 2) return Fail(ecWriteOnlyProperty);
  if (value && item->Access == 1) return Fail(ecReadOnlyProperty);
  std::string text =
      "class:" + item->Owner->ClassName.Name + "|" + item->MemberName.Name + (value ? "@|" : "|");
  std::string count(4, '\0');
  // The index parameters plus one, stored lowest byte first: a property with one index gives 2, 0,
  // 0, 0. The written value does not change this count.
  auto n = static_cast<uint32_t>(item->Decl.Params.size() + 1);
  for (int i = 0; i < 4; ++i)
    count[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  text += count;
  TPSParametersDecl decl;
  TPSParameterDecl self;
  self.OrgName = "Self";
  self.Type = acc.Items[0]->Type;
  decl.Params.push_back(self);
  for (auto& p : item->Decl.Params)
    decl.Params.push_back(p);
  // A setter takes the value as its last parameter and has no result; a getter has the property's
  // type as its result.
  if (value) {
    TPSParameterDecl val;
    val.OrgName = "Value";
    val.Type = item->Decl.Result;
    decl.Params.push_back(val);
  } else {
    decl.Result = item->Decl.Result;
  }
  // Reading and writing keep separate slots, because they are different imports with different
  // signatures.
  uint32_t no = HelperProc(value ? item->WriteProcNo : item->ReadProcNo, text, decl);
  VP call = MakeProcCall(no, decl);
  // Items already holds the object and then the indexes, the same order as the parameters above,
  // so the parts can be moved over as they stand.
  for (auto& part : acc.Items) {
    TPSParameter p;
    p.Where = part->Where;
    p.Value = std::move(part);
    call->Params.push_back(std::move(p));
  }
  if (value) {
    TPSParameter p;
    p.Where = (*value)->Where;
    p.Value = std::move(*value);
    call->Params.push_back(std::move(p));
  }
  if (!CheckCallArgs(*call)) return false;
  v = std::move(call);
  return true;
}

}  // namespace tarvo::compiler
