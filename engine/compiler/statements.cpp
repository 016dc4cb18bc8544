// Statement compilation: blocks, assignments and calls, if, while, repeat, for, case, with, try,
// goto and labels, break, continue and exit.
//
// Leaving try statements with break and continue. A break or continue never writes
// POPEXCEPTION. Instead, every jump it makes crosses at most one try statement:
// - inside the innermost enclosing try statement of the loop it writes the POPs of the with and
//   case temporaries it leaves, then a GOTO to a landing placed right after that try statement's
//   end position (outside the try block);
// - the landing, reached only by such jumps, continues the same exit from there: the POPs of the
//   next constructs, then a GOTO to the landing of the next enclosing try statement, or finally
//   the GOTO (POP2/GOTO inside case statements) to the loop's exit or continue point.
// The executor must treat a GOTO, POP/GOTO or POP2/GOTO whose target lies outside the innermost
// try block of the current frame (before the position after its PUSHEXCEPTION, or at or after its
// end position) as leaving that block, exactly as RET does: remember the jump's own position as
// the pending exit, pop the value stack down to the block's depth, and run its finally section
// (or its second finally section) when one is still to run; an except section that is running is
// simply dropped, and an except section is never entered. The POPEXCEPTION that ends the finally
// section then continues at the pending exit, which executes the jump again; it now sees the next
// block. Only when the target lies inside the innermost block (or no block is open) does the
// jump pop its slots and jump. So each finally runs once, innermost first, and no except runs.
// exit needs nothing of this: RET already leaves every try block of its frame in that way.
#include <optional>

#include "engine/compiler/codegen.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::compiler {

using executor::MakeHash;
using executor::Opcode;
using executor::OperandKind;
using VP = std::unique_ptr<TPSValue>;

namespace {

TPSOperand VarOp(uint32_t n) {
  TPSOperand o;
  o.N = n;
  return o;
}

bool IsOneOf(TPSTokenKind k, std::initializer_list<TPSTokenKind> set) {
  for (auto s : set)
    if (s == k) return true;
  return false;
}

}  // namespace

// Patches a conditional jump, whose offset counts from the end of its condition operand.
void TPSPascalCompiler::PatchCondJump(const TPSCondJump& j, uint32_t target) {
  auto offset = static_cast<uint32_t>(static_cast<int32_t>(target - j.End));
  for (int i = 0; i < 4; ++i)
    fProc->Data[j.At + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
}

TPSCondJump TPSPascalCompiler::EmitCondJump(Opcode op, uint32_t cond) {
  TPSCondJump j;
  j.At = EmitJump(op);
  EmitOperand(VarOp(cond));
  j.End = CodePos();
  return j;
}

bool TPSPascalCompiler::CompileMainBlock() {
  auto& main = static_cast<TPSInternalProcedure&>(*fProcs[0]);
  fProc = &main;
  fProcNo = 0;
  fStackDepth = 0;
  main.Where = CurrentPos();
  WriteProcDebugHeader(main, 0);
  Next();
  if (!CompileStatementList({tkEnd})) return false;
  WriteDebugRecord(CurrentPos());
  EmitOp(Opcode::RET);
  Next();
  if (!Expect(tkPeriod, ecPeriodExpected)) return false;
  return CheckAllJumps(main);
}

bool TPSPascalCompiler::ReadProcedureBody(TPSInternalProcedure& proc) {
  fStackDepth = 0;
  fJumpRanges.clear();
  WriteProcDebugHeader(proc, fProcNo);
  for (auto& v : proc.ProcVars)
    PushTemp(v.Type);
  Next();
  if (!CompileStatementList({tkEnd})) return false;
  WriteDebugRecord(CurrentPos());
  EmitOp(Opcode::RET);
  Next();
  if (!Expect(tkSemicolon, ecSemicolonExpected)) return false;
  return CheckAllJumps(proc);
}

// StatementList = Statement { ';' Statement }, up to one of [ends]
bool TPSPascalCompiler::CompileStatementList(std::initializer_list<TPSTokenKind> ends) {
  for (;;) {
    if (Tok() == tkSemicolon) {
      Next();
      continue;
    }
    if (IsOneOf(Tok(), ends)) return true;
    if (!CompileStatement()) return false;
    if (Tok() != tkSemicolon && !IsOneOf(Tok(), ends)) {
      if (Tok() == tkEOF) return Fail(ecUnexpectedEndOfFile);
      return Fail(ecSemicolonExpected);
    }
  }
}

// A single statement (loop bodies, then and else parts): it may be empty.
bool TPSPascalCompiler::CompileSingleStatement() {
  if (IsOneOf(Tok(), {tkSemicolon, tkElse, tkEnd, tkUntil, tkExcept, tkFinally})) return true;
  if (!CompileStatement()) return false;
  if (!IsOneOf(Tok(), {tkSemicolon, tkElse, tkEnd, tkUntil, tkExcept, tkFinally})) {
    if (Tok() == tkEOF) return Fail(ecUnexpectedEndOfFile);
    return Fail(ecSemicolonExpected);
  }
  return true;
}

bool TPSPascalCompiler::CompileStatement() {
  if (!EnterNesting()) return false;
  bool ok = DispatchStatement();
  LeaveNesting();
  return ok;
}

bool TPSPascalCompiler::DispatchStatement() {
  TPSSourcePos at = CurrentPos();
  switch (Tok()) {
    case tkIdentifier: {
      const std::string& upper = fP->TokenText();
      uint32_t h = MakeHash(upper);
      for (auto& l : fProc->Labels)
        if (l.LabelName.Is(h, upper)) return DefineLabel(l);
      WriteDebugRecord(at);
      if (upper == "BREAK" || upper == "CONTINUE") return CompileBreakContinue(upper == "BREAK");
      return CompileAssignOrCall();
    }
    case tkOpenRound:
      WriteDebugRecord(at);
      return CompileAssignOrCall();
    case tkBegin:
      WriteDebugRecord(at);
      Next();
      if (!CompileStatementList({tkEnd})) return false;
      Next();
      return true;
    case tkIf:
      WriteDebugRecord(at);
      return CompileIf();
    case tkWhile:
      WriteDebugRecord(at);
      return CompileWhile();
    case tkRepeat:
      WriteDebugRecord(at);
      return CompileRepeat();
    case tkFor:
      WriteDebugRecord(at);
      return CompileFor();
    case tkCase:
      WriteDebugRecord(at);
      return CompileCase();
    case tkWith:
      WriteDebugRecord(at);
      return CompileWith();
    case tkTry:
      WriteDebugRecord(at);
      return CompileTry();
    case tkGoto:
      WriteDebugRecord(at);
      return CompileGoto();
    case tkExit:
      WriteDebugRecord(at);
      EmitOp(Opcode::RET);
      Next();
      return true;
    case tkEOF:
      return Fail(ecUnexpectedEndOfFile);
    case tkExcept:
    case tkFinally:
      return Fail(ecEndExpected);
    default:
      return Fail(ecIdentifierExpected);
  }
}

bool TPSPascalCompiler::DefineLabel(TPSLabel& label) {
  Next();
  if (!Expect(tkColon, ecColonExpected)) return false;
  label.CodePos = CodePos();
  if (IsOneOf(Tok(), {tkSemicolon, tkElse, tkEnd, tkUntil, tkExcept, tkFinally})) return true;
  return CompileStatement();
}

// AssignOrCall = Designator ':=' Expression | Designator (a call)
bool TPSPascalCompiler::CompileAssignOrCall() {
  VP v = Tok() == tkIdentifier ? ReadDesignator(true) : ReadExpression();
  if (!v) return false;
  bool assignable = (IsVariable(*v) || v->Kind == TPSValueKind::Accessor ||
                     (v->Kind == TPSValueKind::StackVar && !v->Subs.empty()));
  if (Tok() == tkAssignment) {
    if (!assignable) return Fail(ecAssignmentExpected);
    TPSSourcePos at = CurrentPos();
    Next();
    VP src = ReadExpression();
    if (!src) return false;
    return EmitAssignment(v, src, at);
  }
  if (v->Kind == TPSValueKind::ProcNo || v->Kind == TPSValueKind::ProcVal)
    return EmitStatementCall(*v);
  if (assignable) return Fail(ecAssignmentExpected);
  return Fail(ecInternalError, "20");
}

bool TPSPascalCompiler::EmitCondition(TPSValue& cond, uint32_t temp) {
  TPSType* t = ValueType(cond);
  if (!IsBooleanType(t, fBooleanType) && !(t && t->BaseType == TPSBaseType::Variant))
    return FailAt(cond.Where, ecTypeMismatch);
  return EmitInto(VarOp(temp), fBooleanType, cond, nullptr);
}

// If = IF Expression THEN Statement [ELSE Statement]
bool TPSPascalCompiler::CompileIf() {
  Next();
  VP cond = ReadExpression();
  if (!cond) return false;
  if (!Expect(tkThen, ecThenExpected)) return false;
  uint32_t temp = PushTemp(fBooleanType);
  if (!EmitCondition(*cond, temp)) return Fail(ecInternalError, "00018");
  EmitOp(Opcode::SETFLAG);
  EmitOperand(VarOp(temp));
  EmitByte(1);
  PopTemp();
  uint32_t toElse = EmitJump(Opcode::FLAGGOTO);
  if (!CompileSingleStatement()) return false;
  if (Tok() != tkElse) {
    PatchJump(toElse);
    return true;
  }
  Next();
  uint32_t toEnd = EmitJump(Opcode::GOTO);
  PatchJump(toElse);
  if (!CompileSingleStatement()) return false;
  PatchJump(toEnd);
  return true;
}

bool TPSPascalCompiler::CompileLoopBody(TPSLoopState& state, bool repeatBody) {
  TPSLoopState* saved = fLoop;
  fLoop = &state;
  uint32_t from = CodePos();
  bool ok = repeatBody ? CompileStatementList({tkUntil}) : CompileSingleStatement();
  fLoop = saved;
  return ok && CheckJumps(from, CodePos());
}

void TPSPascalCompiler::FinishLoop(TPSLoopState& state, uint32_t breakTarget,
                                   uint32_t continueTarget) {
  for (uint32_t at : state.Breaks)
    PatchJumpTo(at, breakTarget);
  for (uint32_t at : state.Continues)
    PatchJumpTo(at, continueTarget);
}

// While = WHILE Expression DO Statement
bool TPSPascalCompiler::CompileWhile() {
  Next();
  VP cond = ReadExpression();
  if (!cond) return false;
  if (!Expect(tkDo, ecDoExpected)) return false;
  uint32_t temp = PushTemp(fBooleanType);
  uint32_t start = CodePos();
  if (!EmitCondition(*cond, temp)) return Fail(ecInternalError, "00017");
  TPSCondJump exit = EmitCondJump(Opcode::COND_NOT_GOTO, temp);
  TPSLoopState state;
  if (!CompileLoopBody(state, false)) return false;
  WriteDebugRecord(CurrentPos());
  PatchJumpTo(EmitJump(Opcode::GOTO), start);
  PatchCondJump(exit, CodePos());
  FinishLoop(state, CodePos(), start);
  PopTemp();
  return true;
}

// Repeat = REPEAT StatementList UNTIL Expression
bool TPSPascalCompiler::CompileRepeat() {
  Next();
  uint32_t temp = PushTemp(fBooleanType);
  uint32_t start = CodePos();
  TPSLoopState state;
  if (!CompileLoopBody(state, true)) return false;
  Next();
  uint32_t condPos = CodePos();
  VP cond = ReadExpression();
  if (!cond) return false;
  if (!EmitCondition(*cond, temp)) return Fail(ecInternalError, "00016");
  PatchCondJump(EmitCondJump(Opcode::COND_NOT_GOTO, temp), start);
  FinishLoop(state, CodePos(), condPos);
  PopTemp();
  return true;
}

// Whether a counter of type [bt] may reach the highest value of its type in a loop upward (the
// lowest downward, [down]) towards [last], where the next step would wrap around and the loop
// never end; [limit] receives that value. A constant end tells; a variable end may reach it when
// the counter is narrower than 32 bits. Wider counters with a variable end keep the plain loop,
// which would have to count past 2^31 - 1 to wrap.
bool TPSPascalCompiler::CounterMayReachLimit(TPSBaseType bt, bool down, const TPSValue& last,
                                             int64_t& limit) const {
  switch (bt) {
    case TPSBaseType::U8:
      limit = down ? 0 : UINT8_MAX;
      break;
    case TPSBaseType::S8:
      limit = down ? INT8_MIN : INT8_MAX;
      break;
    case TPSBaseType::U16:
      limit = down ? 0 : UINT16_MAX;
      break;
    case TPSBaseType::S16:
      limit = down ? INT16_MIN : INT16_MAX;
      break;
    case TPSBaseType::U32:
      limit = down ? 0 : UINT32_MAX;
      break;
    case TPSBaseType::S32:
      limit = down ? INT32_MIN : INT32_MAX;
      break;
    case TPSBaseType::S64:
      limit = down ? INT64_MIN : INT64_MAX;
      break;
    default:
      return false;
  }
  int64_t end = 0;
  if (last.Kind == TPSValueKind::Data) return ConstToOrdinal(last.Data, end) && end == limit;
  return bt == TPSBaseType::U8 || bt == TPSBaseType::S8 || bt == TPSBaseType::U16 ||
         bt == TPSBaseType::S16;
}

// For = FOR ident ':=' Expression (TO | DOWNTO) Expression DO Statement
bool TPSPascalCompiler::CompileFor() {
  Next();
  if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected);
  VP var = ReadDesignator(false);
  if (!var) return false;
  if (!IsVariable(*var)) return Fail(ecVariableExpected);
  TPSType* vt = ValueType(*var);
  if (!IsOrdinalLoopType(vt)) return Fail(ecTypeMismatch);
  if (!Expect(tkAssignment, ecAssignmentExpected)) return false;
  TPSSourcePos startAt = CurrentPos();
  VP first = ReadExpression();
  if (!first) return false;
  if (Tok() != tkTo && Tok() != tkDownto) return Fail(ecToExpected);
  bool down = Tok() == tkDownto;
  Next();
  VP last = ReadExpression();
  if (!last) return false;
  if (!IsOrdinalLoopType(ValueType(*last))) return Fail(ecTypeMismatch);
  if (!Expect(tkDo, ecDoExpected)) return false;
  VP varCopy = std::make_unique<TPSValue>(var->Kind);
  varCopy->VarNo = var->VarNo;
  varCopy->Type = var->Type;
  if (!EmitAssignment(var, first, startAt)) return false;
  uint32_t temp = PushTemp(fBooleanType);
  uint32_t start = CodePos();
  {
    TPSTempScope scope(*this);
    TPSOperand v;
    TPSOperand e;
    if (!ToOperand(*varCopy, v, scope) || !ToOperand(*last, e, scope)) return false;
    EmitOp(Opcode::COMPARE);
    EmitByte(down ? 0 : 1);
    EmitOperand(VarOp(temp));
    EmitOperand(v);
    EmitOperand(e);
  }
  TPSCondJump exit = EmitCondJump(Opcode::COND_NOT_GOTO, temp);
  TPSLoopState state;
  if (!CompileLoopBody(state, false)) return false;
  uint32_t continueAt = CodePos();
  std::optional<TPSCondJump> atLimit;
  {
    TPSTempScope scope(*this);
    TPSOperand v;
    if (!ToOperand(*varCopy, v, scope)) return false;
    int64_t limit = 0;
    if (CounterMayReachLimit(Resolve(vt)->BaseType, down, *last, limit)) {
      TPSOperand l;
      l.Kind = OperandKind::Const;
      l.Const = TPSConstValue{vt, limit};
      EmitOp(Opcode::COMPARE);
      EmitByte(static_cast<uint8_t>(executor::CompareOp::Equal));
      EmitOperand(VarOp(temp));
      EmitOperand(v);
      EmitOperand(l);
      atLimit = EmitCondJump(Opcode::COND_GOTO, temp);
    }
    EmitOp(down ? Opcode::DEC : Opcode::INC);
    EmitOperand(v);
  }
  PatchJumpTo(EmitJump(Opcode::GOTO), start);
  PatchCondJump(exit, CodePos());
  if (atLimit) PatchCondJump(*atLimit, CodePos());
  FinishLoop(state, CodePos(), continueAt);
  PopTemp();
  return true;
}

// Case = CASE Expression OF { Labels ':' Statement [';'] } [ELSE StatementList] END
bool TPSPascalCompiler::CompileCase() {
  Next();
  VP selector = ReadExpression();
  if (!selector) return false;
  if (!Expect(tkOf, ecOfExpected)) return false;
  TPSType* st = selector->Type;
  if (!st) return FailAt(selector->Where, ecTypeMismatch);
  uint32_t sel = PushTemp(st);
  if (!EmitInto(VarOp(sel), st, *selector, nullptr)) return false;
  uint32_t flag = PushTemp(fBooleanType);
  if (fLoop) fLoop->Constructs.push_back({TPSConstructKind::Case, 2, {}, {}});
  std::vector<uint32_t> ends;
  auto selectorValue = [&] {
    VP v = std::make_unique<TPSValue>(TPSValueKind::StackVar);
    v->VarNo = sel;
    v->Type = st;
    v->Where = CurrentPos();
    return v;
  };
  while (Tok() != tkElse && Tok() != tkEnd) {
    VP cond;
    for (;;) {
      TPSSourcePos at = CurrentPos();
      VP lo = ReadExpression();
      if (!lo) return false;
      VP test;
      if (Tok() == tkTwoDots) {
        Next();
        VP hi = ReadExpression();
        if (!hi) return false;
        VP a = MakeBinary(12, selectorValue(), std::move(lo), at);
        VP b = a ? MakeBinary(13, selectorValue(), std::move(hi), at) : nullptr;
        test = b ? MakeBinary(7, std::move(a), std::move(b), at) : nullptr;
      } else {
        test = MakeBinary(16, selectorValue(), std::move(lo), at);
      }
      if (!test) return false;
      cond = cond ? MakeBinary(8, std::move(cond), std::move(test), at) : std::move(test);
      if (!cond) return false;
      if (Tok() != tkComma) break;
      Next();
    }
    if (!Expect(tkColon, ecColonExpected)) return false;
    if (!EmitInto(VarOp(flag), fBooleanType, *cond, nullptr)) return false;
    TPSCondJump next = EmitCondJump(Opcode::COND_NOT_GOTO, flag);
    if (!CompileSingleStatement()) return false;
    ends.push_back(EmitJump(Opcode::GOTO));
    PatchCondJump(next, CodePos());
    if (Tok() == tkSemicolon) Next();
  }
  if (Tok() == tkElse) {
    Next();
    if (!CompileStatementList({tkEnd})) return false;
  }
  if (!Expect(tkEnd, ecEndExpected)) return false;
  for (uint32_t at : ends)
    PatchJump(at);
  if (fLoop) fLoop->Constructs.pop_back();
  PopTemp();
  PopTemp();
  return true;
}

// With = WITH Designator {',' Designator} DO Statement
bool TPSPascalCompiler::CompileWith() {
  size_t count = 0;
  do {
    Next();
    VP target = ReadDesignator(false);
    if (!target) return false;
    if (target->Kind == TPSValueKind::Accessor && !MaterializeRead(target)) return false;
    TPSType* t = ValueType(*target);
    if (!t || (t->Kind != TPSTypeKind::Record && t->Kind != TPSTypeKind::Class))
      return Fail(ecClassTypeExpected);
    uint32_t p = PushTemp(fPointerType);
    {
      TPSTempScope scope(*this);
      TPSOperand o;
      if (!ToOperand(*target, o, scope)) return false;
      EmitOp(Opcode::SETPOINTER);
      EmitOperand(VarOp(p));
      EmitOperand(o);
    }
    fWiths.push_back({p, t, target->IsVar() && !target->Left ? StorageRoot(target->VarNo) : p});
    if (fLoop) fLoop->Constructs.push_back({TPSConstructKind::With, 1, {}, {}});
    ++count;
  } while (Tok() == tkComma);
  if (!Expect(tkDo, ecDoExpected)) return false;
  if (!CompileSingleStatement()) return false;
  for (size_t i = 0; i < count; ++i) {
    fWiths.pop_back();
    if (fLoop) fLoop->Constructs.pop_back();
    PopTemp();
  }
  return true;
}

// Try = TRY StatementList (EXCEPT StatementList [FINALLY StatementList]
//                         | FINALLY StatementList [EXCEPT StatementList]) END
bool TPSPascalCompiler::CompileTry() {
  Next();
  EmitOp(Opcode::PUSHEXCEPTION);
  uint32_t slots = CodePos();
  for (int i = 0; i < 4; ++i)
    EmitU32(executor::kAbsentOffset);
  uint32_t base = CodePos();
  auto setSlot = [&](int slot) {
    uint32_t rel = CodePos() - base;
    for (int i = 0; i < 4; ++i)
      fProc->Data[slots + 4 * slot + i] = static_cast<char>((rel >> (8 * i)) & 0xFF);
  };
  if (fLoop) fLoop->Constructs.push_back({TPSConstructKind::Try, 0, {}, {}});
  if (!CompileStatementList({tkExcept, tkFinally})) return false;
  if (!CheckJumps(base, CodePos())) return false;
  EmitOp(Opcode::POPEXCEPTION);
  EmitByte(0);
  auto handler = [&](int slot, uint8_t kind, std::initializer_list<TPSTokenKind> ends) {
    Next();
    setSlot(slot);
    uint32_t from = CodePos();
    if (!CompileStatementList(ends) || !CheckJumps(from, CodePos())) return false;
    EmitOp(Opcode::POPEXCEPTION);
    EmitByte(kind);
    return true;
  };
  if (Tok() == tkExcept) {
    if (!handler(1, 2, {tkFinally, tkEnd})) return false;
    if (Tok() == tkFinally && !handler(2, 3, {tkEnd})) return false;
  } else {
    if (!handler(0, 1, {tkExcept, tkEnd})) return false;
    if (Tok() == tkExcept && !handler(1, 2, {tkEnd})) return false;
  }
  if (!Expect(tkEnd, ecEndExpected)) return false;
  setSlot(3);
  if (!fLoop) return true;
  TPSConstruct self = std::move(fLoop->Constructs.back());
  fLoop->Constructs.pop_back();
  if (self.BreakLandings.empty() && self.ContinueLandings.empty()) return true;
  uint32_t skip = EmitJump(Opcode::GOTO);
  if (!self.BreakLandings.empty()) {
    for (uint32_t at : self.BreakLandings)
      PatchJump(at);
    EmitLoopExit(true);
  }
  if (!self.ContinueLandings.empty()) {
    for (uint32_t at : self.ContinueLandings)
      PatchJump(at);
    EmitLoopExit(false);
  }
  PatchJump(skip);
  return true;
}

// Writes the way out of the constructs of the current loop, from the innermost one outwards,
// up to the next try statement (whose landing continues it) or to the loop itself.
void TPSPascalCompiler::EmitLoopExit(bool isBreak) {
  auto& constructs = fLoop->Constructs;
  uint32_t pops = 0;
  bool inCase = false;
  for (size_t i = constructs.size(); i-- > 0;) {
    TPSConstruct& c = constructs[i];
    if (c.Kind == TPSConstructKind::Try) {
      for (uint32_t n = 0; n < pops; ++n)
        EmitOp(Opcode::POP);
      uint32_t at = EmitJump(Opcode::GOTO);
      (isBreak ? c.BreakLandings : c.ContinueLandings).push_back(at);
      return;
    }
    pops += c.Pops;
    inCase = inCase || c.Kind == TPSConstructKind::Case;
  }
  uint32_t at = 0;
  if (inCase && pops >= 2) {
    for (uint32_t n = 0; n < pops - 2; ++n)
      EmitOp(Opcode::POP);
    at = EmitJump(Opcode::POP2_GOTO);
  } else {
    for (uint32_t n = 0; n < pops; ++n)
      EmitOp(Opcode::POP);
    at = EmitJump(Opcode::GOTO);
  }
  (isBreak ? fLoop->Breaks : fLoop->Continues).push_back(at);
}

bool TPSPascalCompiler::CompileBreakContinue(bool isBreak) {
  if (!fLoop) return Fail(ecNotInLoop);
  EmitLoopExit(isBreak);
  Next();
  return true;
}

// Goto = GOTO ident
bool TPSPascalCompiler::CompileGoto() {
  Next();
  if (Tok() != tkIdentifier) return Fail(ecIdentifierExpected);
  const std::string& upper = fP->TokenText();
  uint32_t h = MakeHash(upper);
  for (size_t i = 0; i < fProc->Labels.size(); ++i)
    if (fProc->Labels[i].LabelName.Is(h, upper)) {
      fProc->Gotos.push_back({EmitJump(Opcode::GOTO), static_cast<uint32_t>(i)});
      Next();
      return true;
    }
  return Fail(ecUnknownIdentifier, fP->RawToken());
}

// A goto may not enter or leave a loop body or a try part: [from, to) is such a range.
bool TPSPascalCompiler::CheckJumps(uint32_t from, uint32_t to) {
  fJumpRanges.push_back({from, to});
  return CheckRange(from, to);
}

bool TPSPascalCompiler::CheckRange(uint32_t from, uint32_t to) {
  auto inside = [&](int64_t pos) { return pos >= from && pos < to; };
  for (const auto& g : fProc->Gotos) {
    const TPSLabel& l = fProc->Labels[g.Label];
    bool gotoInside = inside(g.OperandPos);
    if (l.CodePos < 0) {
      if (gotoInside) return Fail(ecInvalidJump);
      continue;
    }
    if (gotoInside != inside(l.CodePos)) return Fail(ecInvalidJump);
  }
  return true;
}

bool TPSPascalCompiler::CheckAllJumps(TPSInternalProcedure&) {
  for (auto [from, to] : fJumpRanges)
    if (!CheckRange(from, to)) return false;
  fJumpRanges.clear();
  return true;
}

}  // namespace tarvo::compiler
