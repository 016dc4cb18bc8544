// Try blocks, the bound on the value stack, and runs the host starts, stops and re-enters.
#include <gtest/gtest.h>

#include "tests/executor/exec_test_util.h"

namespace tarvo::executor::testing {
namespace {

using enum TIFException;

// One opcode byte and four 32-bit positions: 1 + 4 * 4 = 17.
constexpr uint32_t kTryHead = 17;  // PUSHEXCEPTION and its four positions
constexpr uint32_t kPopTry = 2;    // POPEXCEPTION and its kind

// Returns b so that further instructions can be chained onto the added part.
Bytes& Append(Bytes& b, const Bytes& part) {
  return b.Raw(part.Str());
}
uint32_t Len(const Bytes& b) {
  return static_cast<uint32_t>(b.Size());
}

// try [body] finally [fin] end
Bytes TryFinally(const Bytes& body, const Bytes& fin) {
  // Positions count from the end of PUSHEXCEPTION, so the head's own 17 bytes are left out. For a
  // 16-byte division as body and a 15-byte assignment as fin, the finally part starts at 16 + 2 =
  // 18 and the statement ends at 18 + 15 + 2 = 35.
  Bytes b;
  uint32_t finAt = Len(body) + kPopTry;
  b.Op(Opcode::PUSHEXCEPTION).U32(finAt).U32(kAbsentOffset).U32(kAbsentOffset);
  b.U32(finAt + Len(fin) + kPopTry);
  // The kind tells which part ends here: 0 the body, 1 the finally part, 2 the except part.
  Append(b, body).Op(Opcode::POPEXCEPTION).U8(0);
  return Append(b, fin).Op(Opcode::POPEXCEPTION).U8(1);
}

// try [body] except [handler] end
Bytes TryExcept(const Bytes& body, const Bytes& handler) {
  Bytes b;
  uint32_t excAt = Len(body) + kPopTry;
  // The finally position comes first and is marked absent; the handler's position goes in second
  // place.
  b.Op(Opcode::PUSHEXCEPTION).U32(kAbsentOffset).U32(excAt).U32(kAbsentOffset);
  b.U32(excAt + Len(handler) + kPopTry);
  Append(b, body).Op(Opcode::POPEXCEPTION).U8(0);
  return Append(b, handler).Op(Opcode::POPEXCEPTION).U8(2);
}

// try [body] finally [fin] except [handler] end
Bytes TryFinallyExcept(const Bytes& body, const Bytes& fin, const Bytes& handler) {
  Bytes b;
  // With a 16-byte body and a 15-byte fin, finAt is 18 and excAt is 18 + 15 + 2 = 35. Each part's
  // closing POPEXCEPTION has to be counted, or the next position would point into the middle of an
  // instruction.
  uint32_t finAt = Len(body) + kPopTry, excAt = finAt + Len(fin) + kPopTry;
  b.Op(Opcode::PUSHEXCEPTION).U32(finAt).U32(excAt).U32(kAbsentOffset);
  b.U32(excAt + Len(handler) + kPopTry);
  Append(b, body).Op(Opcode::POPEXCEPTION).U8(0);
  Append(b, fin).Op(Opcode::POPEXCEPTION).U8(1);
  return Append(b, handler).Op(Opcode::POPEXCEPTION).U8(2);
}

// Takes 15 bytes: the opcode, 5 for the variable and 9 for the constant.
Bytes SetInt(uint32_t var, int32_t v) {
  Bytes b;
  b.Op(Opcode::ASSIGN).Var(var);
  return CS32(b, v);
}
// Operation 0 of CALC adds, so each call leaves a mark in S; the tests read the order of execution
// from that text.
Bytes AppendText(std::string_view s) {
  Bytes b;
  b.Op(Opcode::CALC).U8(0).Var(gS);
  return CStr(b, s);
}
// Operation 3 of CALC divides. A by the constant 0 is the standard way here to raise
// ErDivideByZero.
Bytes DivideByZero() {
  Bytes b;
  b.Op(Opcode::CALC).U8(3).Var(gA);
  return CS32(b, 0);
}
Bytes Ret() {
  Bytes b;
  return b.Op(Opcode::RET);
}
// [var] := the result of the function [proc] without parameters.
Bytes CallFunction(uint32_t proc, uint32_t var) {
  Bytes b;
  // PUSHVAR pushes a reference, so the function writes its result straight into [var] and the POP
  // afterwards only drops that reference.
  return b.Op(Opcode::PUSHVAR).Var(var).Op(Opcode::CALL).U32(proc).Op(Opcode::POP);
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts)
    Append(b, p);
  return b;
}

struct Loaded {
  std::unique_ptr<TPSExec> Exec = std::make_unique<TPSExec>();
  // Loads and runs in one step. Host routines, hooks and the stack bound therefore have to be set
  // on Exec beforehand.
  bool Run(const Program& p) {
    EXPECT_TRUE(Exec->LoadContainer(p.Finish())) << PendingText(*Exec);
    return Exec->Run();
  }
};

TEST(TryBlocks, ExceptCatchesAndSeesTheErrorCode) {
  Program p;
  uint32_t type = p.External("EXCEPTIONTYPE");
  // A becomes 1, the division fails and the assignment of 2 is skipped. The handler then stores
  // the error's number, 15, in B.
  p.Main(
      Cat({TryExcept(Cat({SetInt(gA, 1), DivideByZero(), SetInt(gA, 2)}), CallFunction(type, gB)),
           Ret()}));
  Loaded l;
  EXPECT_TRUE(l.Run(p)) << PendingText(*l.Exec);
  EXPECT_EQ(ValueText(*l.Exec, "A"), "1");
  EXPECT_EQ(ValueText(*l.Exec, "B"), "15");
}

TEST(TryBlocks, ExitRunsNestedFinallySectionsInnermostFirst) {
  Program p;
  // The exit sits inside both try blocks, so it must run 'i' and then 'o' before leaving. 'x'
  // follows the blocks and is skipped, and the caller goes on with 'm'.
  uint32_t f = p.Proc(Cat(
      {TryFinally(TryFinally(Ret(), AppendText("i")), AppendText("o")), AppendText("x"), Ret()}));
  Bytes call;
  call.Op(Opcode::CALL).U32(f);
  p.Main(Cat({call, AppendText("m"), Ret()}));
  Loaded l;
  EXPECT_TRUE(l.Run(p)) << PendingText(*l.Exec);
  EXPECT_EQ(ValueText(*l.Exec, "S"), "iom");
}

TEST(TryBlocks, ExitInsideExceptInsideFinallyRunsTheFinallyOnce) {
  Program p;
  uint32_t f = p.Proc(
      Cat({TryFinally(TryExcept(DivideByZero(), Cat({AppendText("e"), Ret()})), AppendText("f")),
           AppendText("x"), Ret()}));
  Bytes call;
  call.Op(Opcode::CALL).U32(f);
  // Called twice so that a try entry or pending exit left over from the first call would disturb
  // the second; each call adds "ef".
  p.Main(Cat({call, call, Ret()}));
  Loaded l;
  EXPECT_TRUE(l.Run(p)) << PendingText(*l.Exec);
  EXPECT_EQ(ValueText(*l.Exec, "S"), "efef");
}

TEST(TryBlocks, ErrorInCalleeCutsTheStackBackToTheCallersBlock) {
  Program p;
  Bytes callee;
  // Two values are left on the stack when the division fails, so the handler in the caller can
  // find its local only if they are removed.
  callee.Op(Opcode::PUSHTYPE).U32(tS32).Op(Opcode::PUSHTYPE).U32(tString);
  uint32_t f = p.Proc(Cat({callee, DivideByZero(), Ret()}));
  Bytes local;
  local.Op(Opcode::PUSHTYPE).U32(tS32);
  Bytes call;
  call.Op(Opcode::CALL).U32(f);
  Bytes readLocal;
  // Slot 1 is the main procedure's own local, set to 7 before the try.
  readLocal.Op(Opcode::ASSIGN).Var(gB).Var(kLocal + 1);
  Bytes depth;  // a second push and read checks the frame is the main one again
  // With one local in place the pushed copy of B becomes slot 2. A leftover from the callee would
  // take that slot, and A would not receive 7.
  depth.Op(Opcode::PUSH).Var(gB).Op(Opcode::ASSIGN).Var(gA).Var(kLocal + 2).Op(Opcode::POP);
  p.Main(Cat({local, SetInt(kLocal + 1, 7), TryExcept(call, readLocal), depth, Ret()}));
  Loaded l;
  EXPECT_TRUE(l.Run(p)) << PendingText(*l.Exec);
  EXPECT_EQ(ValueText(*l.Exec, "B"), "7");
  EXPECT_EQ(ValueText(*l.Exec, "A"), "7");
}

TEST(TryBlocks, FinallyRunsAndTheErrorStaysPending) {
  Program p;
  // The finally part sets B to 9, after which the error continues, so the assignment of 10 is
  // never reached.
  p.Main(Cat({TryFinally(DivideByZero(), SetInt(gB, 9)), SetInt(gB, 10), Ret()}));
  Loaded l;
  EXPECT_FALSE(l.Run(p));
  EXPECT_EQ(l.Exec->PendingError(), ErDivideByZero);
  // An uncaught error leaves the run paused and not unloaded, with its error still readable.
  EXPECT_EQ(l.Exec->Status(), TPSStatus::Paused);
  EXPECT_EQ(ValueText(*l.Exec, "B"), "9");
}

TEST(TryBlocks, FinallyThenExceptHandlesTheError) {
  Program p;
  // A proves that the finally part ran and B that the handler did; the run then counts as
  // successful.
  p.Main(Cat({TryFinallyExcept(DivideByZero(), SetInt(gA, 1), SetInt(gB, 2)), Ret()}));
  Loaded l;
  EXPECT_TRUE(l.Run(p)) << PendingText(*l.Exec);
  EXPECT_EQ(ValueText(*l.Exec, "A"), "1");
  EXPECT_EQ(ValueText(*l.Exec, "B"), "2");
}

TEST(TryBlocks, NestedTryInsideAFinallyDoesNotLoseTheError) {
  Program p;
  // This inner block ends normally while the division error is still waiting for the outer finally
  // to finish. Its closing POPEXCEPTION must not discard that error, or the 'e' of the handler
  // would be missing.
  Bytes inner = TryFinally(SetInt(gA, 1), SetInt(gB, 2));
  p.Main(Cat({TryExcept(TryFinally(DivideByZero(), Cat({inner, AppendText("f")})), AppendText("e")),
              Ret()}));
  Loaded l;
  EXPECT_TRUE(l.Run(p)) << PendingText(*l.Exec);
  EXPECT_EQ(ValueText(*l.Exec, "S"), "fe");
  EXPECT_EQ(ValueText(*l.Exec, "B"), "2");
}

// A loop whose body is try try <jump> finally S+'i' end finally S+'o' end, where the jump
// goes to the loop's exit: each finally runs once, innermost first, then the loop is left.
TEST(TryBlocks, JumpOutOfNestedFinallyBlocksRunsEachOnce) {
  Program p;
  // Layout: [0] inner+outer try statements containing GOTO exit; then S+'x'; exit: S+'m'.
  Bytes jump;
  // The operand has a fixed size, so a zero can hold its place while the lengths are still being
  // worked out.
  jump.Op(Opcode::GOTO).S32(0);  // patched below
  Bytes body = TryFinally(TryFinally(jump, AppendText("i")), AppendText("o"));
  Bytes after = AppendText("x");
  // The GOTO sits right after both PUSHEXCEPTIONs; its offset counts from its end.
  const uint32_t gotoEnd = 2 * kTryHead + 5;
  // The target is the end of body and after together, and the distance starts at byte 2 * 17 + 5 =
  // 39, behind the GOTO.
  const auto offset = static_cast<int32_t>(Len(body) + Len(after) - gotoEnd);
  std::string code = body.Str();
  Bytes patched;
  patched.S32(offset);
  // The opcode is byte 34, so its four operand bytes are 35 to 38; replacing them leaves all
  // lengths unchanged.
  code.replace(2 * kTryHead + 1, 4, patched.Str());
  Bytes all;
  all.Raw(code);
  p.Main(Cat({all, after, AppendText("m"), Ret()}));
  Loaded l;
  EXPECT_TRUE(l.Run(p)) << PendingText(*l.Exec);
  EXPECT_EQ(ValueText(*l.Exec, "S"), "iom");
  // The jump must also have removed both try entries.
  EXPECT_TRUE(l.Exec->Handlers().empty());
}

// RaiseException(erCustomError, 'boom') as a procedure call: first parameter on top.
Bytes RaiseCustom(uint32_t raise, std::string_view text) {
  Bytes b;
  // The text is the second parameter and therefore goes on the stack before the error code.
  CStr(b.Op(Opcode::PUSH), text);
  b.Op(Opcode::PUSH).Const(tU8, std::string(1, static_cast<char>(erCustomError)));
  // The caller removes both arguments after the call; when the error is raised, these POPs are
  // skipped.
  return b.Op(Opcode::CALL).U32(raise).Op(Opcode::POP).Op(Opcode::POP);
}

TEST(TryBlocks, RaiseExceptionUncaughtIsTheCustomText) {
  Program p;
  uint32_t raise = p.External("RAISEEXCEPTION");
  // The assignment after the raise must not run, so A keeps its 0.
  p.Main(Cat({RaiseCustom(raise, "boom"), SetInt(gA, 1), Ret()}));
  Loaded l;
  EXPECT_FALSE(l.Run(p));
  EXPECT_EQ(l.Exec->PendingError(), erCustomError);
  EXPECT_EQ(PendingText(*l.Exec), "boom");
  EXPECT_EQ(ValueText(*l.Exec, "A"), "0");
}

TEST(TryBlocks, RaiseLastExceptionReachesTheOuterHandler) {
  Program p;
  uint32_t raise = p.External("RAISEEXCEPTION");
  uint32_t reraise = p.External("RAISELASTEXCEPTION");
  uint32_t param = p.External("EXCEPTIONPARAM");
  Bytes again;
  again.Op(Opcode::CALL).U32(reraise);
  // The inner handler appends "in" and raises the same error again. The outer handler overwrites S
  // with the error's parameter, so "first" shows that the original text survived.
  p.Main(Cat({TryExcept(TryExcept(RaiseCustom(raise, "first"), Cat({AppendText("in"), again})),
                        CallFunction(param, gS)),
              Ret()}));
  Loaded l;
  EXPECT_TRUE(l.Run(p)) << PendingText(*l.Exec);
  EXPECT_EQ(ValueText(*l.Exec, "S"), "first");
}

TEST(TryBlocks, ErrorInsideExceptGoesToTheOuterBlock) {
  Program p;
  uint32_t type = p.External("EXCEPTIONTYPE");
  Bytes bad;
  // A lone byte that is rejected as an opcode, which makes the handler itself fail.
  bad.U8(99);
  p.Main(Cat({TryExcept(TryExcept(DivideByZero(), bad), CallFunction(type, gB)), Ret()}));
  Loaded l;
  EXPECT_TRUE(l.Run(p));
  // B must hold the second error; the division error that started the inner handler is replaced by
  // it.
  EXPECT_EQ(ValueText(*l.Exec, "B"), std::to_string(static_cast<int>(erInvalidOpcode)));
}

bool ThrowZeroDivide(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  throw EZeroDivide();
}
bool ThrowPlaced(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  // The two numbers name a place of the error's own; the test expects the first, 7, as the error's
  // procedure.
  throw EPSException("placed", 7, 9);
}
bool ThrowOther(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  // Not an exception class, so there is no message to take over and the text ends after
  // "Exception: ".
  throw 42;
}

TEST(HostErrors, AreConvertedByKind) {
  struct Case {
    const char* Name;
    TPSHostRoutine Routine;
    TIFException Error;
    const char* Text;
    uint32_t Proc;  // kNoProc: where the call is
  };
  const Case cases[] = {
      {"ZERODIV", ThrowZeroDivide, ErDivideByZero, "divide by Zero", kNoProc},
      {"PLACED", ThrowPlaced, erCustomError, "placed", 7},
      {"OTHER", ThrowOther, erException, "Exception: ", kNoProc},
  };
  for (const Case& c : cases) {
    Program p;
    uint32_t ext = p.External(c.Name);
    Bytes m;
    m.Op(Opcode::CALL).U32(ext).Op(Opcode::RET);
    uint32_t main = p.Main(m);
    Loaded l;
    // Registered under the same name that the program's external procedure uses, and before Run
    // loads it.
    l.Exec->AddHostRoutine(c.Name, c.Routine, nullptr, nullptr);
    EXPECT_FALSE(l.Run(p)) << c.Name;
    EXPECT_EQ(l.Exec->PendingError(), c.Error) << c.Name;
    EXPECT_EQ(PendingText(*l.Exec), c.Text) << c.Name;
    EXPECT_EQ(l.Exec->ErrorProc(), c.Proc == kNoProc ? main : c.Proc) << c.Name;
    // An exception object is kept for the division and the unknown throw, but not for the custom
    // error.
    EXPECT_EQ(l.Exec->PendingObject() != nullptr, c.Error != erCustomError) << c.Name;
  }
}

// ---- the bound on the value stack ----

// A procedure that calls itself forever, and a main procedure calling it inside [wrap].
Program Endless(bool caught) {
  Program p;
  Bytes self;
  // Each level adds a string and a call before anything is removed, so the RET is never reached.
  // The 0 is this procedure's own number, as it is the first one added.
  self.Op(Opcode::PUSHTYPE).U32(tString).Op(Opcode::CALL).U32(0).Op(Opcode::RET);
  p.Proc(self);
  Bytes call;
  call.Op(Opcode::CALL).U32(0);
  p.Main(caught ? Cat({TryExcept(call, SetInt(gA, 1)), Ret()}) : Cat({call, Ret()}));
  return p;
}

TEST(StackBound, EndlessRecursionStopsWithOutOfStackRange) {
  Loaded l;
  l.Exec->SetMaxStackBytes(uint64_t{4} << 20);
  EXPECT_FALSE(l.Run(Endless(false)));
  // The bound here is 4 << 20 = 4194304 bytes.
  EXPECT_EQ(PendingText(*l.Exec), "Out Of Stack Range");
  // The failed run still holds its stack; Stop releases it, which the zero count confirms.
  l.Exec->Stop();
  EXPECT_EQ(l.Exec->Stack().UsedBytes(), 0u);
}

TEST(StackBound, TheScriptCanCatchIt) {
  Loaded l;
  l.Exec->SetMaxStackBytes(uint64_t{4} << 20);
  // The handler can run because the stack is first cut back to the level of the try block.
  EXPECT_TRUE(l.Run(Endless(true))) << PendingText(*l.Exec);
  EXPECT_EQ(ValueText(*l.Exec, "A"), "1");
}

TEST(StackBound, DefaultBoundEndsEndlessRecursion) {
  Loaded l;
  EXPECT_FALSE(l.Run(Endless(false)));
  EXPECT_EQ(l.Exec->PendingError(), erOutOfStackRange);
  // The push that would pass the bound is refused, so usage stays within it even at the moment of
  // the error.
  EXPECT_LE(l.Exec->Stack().UsedBytes(), kDefaultMaxStackBytes);
}

// Recursion to depth [depth]: f(n) = if n > 0 then f(n - 1).
Program Recursion(int32_t depth) {
  Program p;
  Bytes f;
  // Operation 2 compares for greater than; F receives whether n is above 0.
  f.Op(Opcode::COMPARE).U8(2).Var(gF).Var(kLocal - 1);
  CS32(f, 0);
  // Skips the PUSH (6 bytes), CALC (16), CALL (5) and POP (1), 28 in all, and so lands on the RET.
  f.Op(Opcode::COND_NOT_GOTO).S32(6 + 16 + 5 + 1).Var(gF);
  f.Op(Opcode::PUSH).Var(kLocal - 1);                 // n - 1 as the argument
  // Operation 1 subtracts. It works on the pushed copy in slot 1, so the caller's n stays as it
  // was.
  CS32(f.Op(Opcode::CALC).U8(1).Var(kLocal + 1), 1);  // 16 bytes
  f.Op(Opcode::CALL).U32(0).Op(Opcode::POP);
  f.Op(Opcode::RET);
  p.Proc(f);
  Bytes m;
  CS32(m.Op(Opcode::PUSH), depth);
  m.Op(Opcode::CALL).U32(0).Op(Opcode::POP).Op(Opcode::RET);
  p.Main(m);
  return p;
}

TEST(StackBound, DeepRecursionWithinTheBoundPassesAndPastItFails) {
  Loaded fits;
  // 16 MiB leaves about 167 bytes for each of 100000 levels but only about 41 for each of 400000.
  // One level must cost something between the two, so a change to the size of a stack frame can
  // upset this test.
  fits.Exec->SetMaxStackBytes(uint64_t{16} << 20);
  EXPECT_TRUE(fits.Run(Recursion(100000))) << PendingText(*fits.Exec);
  Loaded past;
  past.Exec->SetMaxStackBytes(uint64_t{16} << 20);
  EXPECT_FALSE(past.Run(Recursion(400000)));
  EXPECT_EQ(past.Exec->PendingError(), erOutOfStackRange);
}

// ---- runs started, stopped and re-entered by the host ----

TEST(HostRuns, RunProcedurePassesArgumentsByReference) {
  Program p;
  Bytes twice;
  // The result was pushed last and is slot -1; the argument is below it at -2. The argument is
  // copied into the result and doubled there, so 21 gives 42.
  twice.Op(Opcode::ASSIGN).Var(kLocal - 1).Var(kLocal - 2);
  CS32(twice.Op(Opcode::CALC).U8(2).Var(kLocal - 1), 2).Op(Opcode::RET);
  uint32_t f = p.Proc(twice);
  Loaded l;
  ASSERT_TRUE(l.Exec->LoadContainer(p.Finish()));
  TPSOwnedValue x(l.Exec->Types()[tS32].get()), r(l.Exec->Types()[tS32].get());
  StoreAs<int32_t>(x.Data(), 21);
  EXPECT_TRUE(l.Exec->RunProcedure({{x.Data(), x.Type()}, {r.Data(), r.Type()}}, f));
  EXPECT_EQ(LoadAs<int32_t>(r.Data()), 42);
  // A finished call returns the executor to Loaded with an empty stack, ready for the next one.
  EXPECT_EQ(l.Exec->Status(), TPSStatus::Loaded);
  EXPECT_EQ(l.Exec->Stack().Count(), 0u);
}

TEST(HostRuns, RunProcedureFailsForAnUnknownProcedure) {
  Program p;
  Loaded l;
  ASSERT_TRUE(l.Exec->LoadContainer(p.Finish()));
  // The program adds no procedures, so number 3 is out of range; the refusal must leave the
  // executor loaded.
  EXPECT_FALSE(l.Exec->RunProcedure({}, 3));
  EXPECT_EQ(l.Exec->PendingError(), erOutOfProcRange);
  EXPECT_EQ(l.Exec->Status(), TPSStatus::Loaded);
}

// A host routine that runs the script procedure whose number is its Extra1.
bool CallBack(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack&) {
  // Extra1 is a pointer field carrying a number, hence the two casts. Returning the inner run's
  // outcome passes its failure on to the outer script.
  return exec.RunProcedure({}, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(proc.Extra1)));
}

TEST(HostRuns, HostRoutineReentersTheExecutor) {
  Program p;
  uint32_t back = p.External("CALLBACK");
  uint32_t f = p.Proc(Cat({AppendText("f"), Ret()}));
  Bytes call;
  call.Op(Opcode::CALL).U32(back);
  p.Main(Cat({AppendText("a"), call, AppendText("b"), Ret()}));
  Loaded l;
  l.Exec->AddHostRoutine("CALLBACK", CallBack, reinterpret_cast<void*>(uintptr_t{f}), nullptr);
  EXPECT_TRUE(l.Run(p)) << PendingText(*l.Exec);
  // The inner run shares the outer one's globals, so its 'f' lands between 'a' and 'b'.
  EXPECT_EQ(ValueText(*l.Exec, "S"), "afb");
}

TEST(HostRuns, ErrorInAReenteredRunReachesTheScriptsHandler) {
  Program p;
  uint32_t back = p.External("CALLBACK");
  uint32_t f = p.Proc(Cat({DivideByZero(), Ret()}));
  uint32_t type = p.External("EXCEPTIONTYPE");
  Bytes call;
  call.Op(Opcode::CALL).U32(back);
  // The error arises in the inner run but has to reach this try block, so the text after the call
  // is never appended.
  p.Main(Cat({TryExcept(Cat({call, AppendText("not here")}), CallFunction(type, gB)), Ret()}));
  Loaded l;
  l.Exec->AddHostRoutine("CALLBACK", CallBack, reinterpret_cast<void*>(uintptr_t{f}), nullptr);
  EXPECT_TRUE(l.Run(p)) << PendingText(*l.Exec);
  EXPECT_EQ(ValueText(*l.Exec, "B"), "15");
  EXPECT_EQ(ValueText(*l.Exec, "S"), "");
}

bool StopRun(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  exec.Stop();
  // True means the routine itself succeeded; halting is not an error.
  return true;
}
bool PauseRun(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  exec.Pause();
  return true;
}

TEST(HostRuns, StopAndPauseTakeEffectBeforeTheNextInstruction) {
  for (bool stop : {true, false}) {
    Program p;
    uint32_t ext = p.External("HALT");
    Bytes call;
    call.Op(Opcode::CALL).U32(ext);
    p.Main(Cat({call, SetInt(gA, 1), Ret()}));
    Loaded l;
    l.Exec->AddHostRoutine("HALT", stop ? StopRun : PauseRun, nullptr, nullptr);
    // Run returns true for both halts, and A is still 0 because the assignment after the call has
    // not run.
    EXPECT_TRUE(l.Run(p));
    EXPECT_EQ(ValueText(*l.Exec, "A"), "0");
    // A stopped run is over and back to Loaded, while a paused one keeps its place and can go on.
    EXPECT_EQ(l.Exec->Status(), stop ? TPSStatus::Loaded : TPSStatus::Paused);
    if (!stop) {
      EXPECT_TRUE(l.Exec->Run());  // resumes after the call
      EXPECT_EQ(ValueText(*l.Exec, "A"), "1");
      EXPECT_EQ(l.Exec->Status(), TPSStatus::Loaded);
    }
  }
}

TEST(HostRuns, StepHookSeesEveryInstruction) {
  static int steps;
  // A static is initialised once per process, so it is reset here for repeated runs of the test.
  steps = 0;
  Program p;
  p.Main(Cat({SetInt(gA, 1), SetInt(gA, 2), Ret()}));
  Loaded l;
  l.Exec->OnStep = [](TPSExec&) { ++steps; };
  EXPECT_TRUE(l.Run(p));
  // Two assignments and the RET make three steps.
  EXPECT_EQ(steps, 3);
}

TEST(HostRuns, ResetAfterRunClearsGlobals) {
  for (bool reset : {false, true}) {
    Program p;
    p.Main(Cat({SetInt(gA, 5), AppendText("t"), Ret()}));
    Loaded l;
    l.Exec->ResetAfterRun = reset;
    EXPECT_TRUE(l.Run(p));
    // Without the reset the host can read a script's globals after its run; with it they are back
    // to 0 and the empty text.
    EXPECT_EQ(ValueText(*l.Exec, "A"), reset ? "0" : "5");
    EXPECT_EQ(ValueText(*l.Exec, "S"), reset ? "" : "t");
  }
}

}  // namespace
}  // namespace tarvo::executor::testing
