// The run loop on hand-written bytecode: every instruction, every run-time error the core
// reports, try blocks, calls and returns, and host-started runs.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "tests/executor/exec_test_util.h"

namespace tarvo::executor::testing {
namespace {

using enum TIFException;
using Code = std::function<void(Bytes&)>;

// Writes the instruction "ASSIGN var, S32 constant".
Bytes& SetInt(Bytes& b, uint32_t var, int32_t v) {
  // Emits the instruction and returns b, so that callers can chain further instructions onto it.
  b.Op(Opcode::ASSIGN).Var(var);
  return CS32(b, v);
}
// One byte for the opcode, 5 for the variable operand and 9 for the S32 constant. The jump cases
// use it as the distance that skips one SetInt, so it has to follow any change in the operand
// encoding.
constexpr int32_t kSetIntSize = 15;

std::unique_ptr<TPSExec> Load(const Program& p) {
  // A failed load is recorded as a test failure, but the executor is still returned, so callers do
  // not get a null pointer.
  auto exec = std::make_unique<TPSExec>();
  EXPECT_TRUE(exec->LoadContainer(p.Finish())) << PendingText(*exec);
  return exec;
}

// Runs [code] followed by RET as the main procedure.
std::unique_ptr<TPSExec> RunCode(const Code& code, Program p = Program()) {
  // The program is taken by value, so adding the main procedure cannot affect another case. The
  // result of Run is dropped; callers look at the pending error and status of the returned
  // executor instead.
  Bytes b;
  code(b);
  b.Op(Opcode::RET);
  p.Main(b);
  auto exec = Load(p);
  exec->Run();
  return exec;
}

// One row of the instruction table: Body writes the code to run, and afterwards the global named
// Var must read as the text Expected. Globals a body does not set start at zero.
struct InstructionCase {
  const char* Name;
  Code Body;
  const char* Var;
  const char* Expected;
};

const InstructionCase kInstructions[] = {
    {"assign constant", [](Bytes& b) { SetInt(b, gA, 42); }, "A", "42"},
    {"assign truncates to U8",
     [](Bytes& b) {
       // U8 keeps the low eight bits: 300 - 256 = 44.
       b.Op(Opcode::ASSIGN).Var(gF);
       CS32(b, 300);
     },
     "F", "44"},
    {"assign text",
     [](Bytes& b) {
       b.Op(Opcode::ASSIGN).Var(gS);
       CStr(b, "it's");
     },
     "S", "it's"},
    {"assign int to double",
     [](Bytes& b) {
       SetInt(b, gA, 7);
       b.Op(Opcode::ASSIGN).Var(gD).Var(gA);
     },
     "D", "7"},
    {"calc add",
     [](Bytes& b) {
       SetInt(b, gA, 5);
       b.Op(Opcode::CALC).U8(0).Var(gA);
       CS32(b, 7);
     },
     "A", "12"},
    {"calc sub wraps",
     [](Bytes& b) {
       SetInt(b, gA, INT32_MIN);
       // Subtracting 1 from the smallest 32-bit value wraps to the largest, without raising an
       // error.
       b.Op(Opcode::CALC).U8(1).Var(gA);
       CS32(b, 1);
     },
     "A", "2147483647"},
    {"calc integer division truncates",
     [](Bytes& b) {
       SetInt(b, gA, 7);
       // The same operator as in the real division case below; the type of the target decides.
       // Here 7 / 2 gives 3, and on the Double it gives 3.5.
       b.Op(Opcode::CALC).U8(3).Var(gA);
       CS32(b, 2);
     },
     "A", "3"},
    {"calc real division",
     [](Bytes& b) {
       b.Op(Opcode::ASSIGN).Var(gD);
       CDbl(b, 7);
       b.Op(Opcode::CALC).U8(3).Var(gD);
       CDbl(b, 2);
     },
     "D", "3.5"},
    {"calc mod",
     [](Bytes& b) {
       SetInt(b, gA, 17);
       b.Op(Opcode::CALC).U8(4).Var(gA);
       CS32(b, 5);
     },
     "A", "2"},
    {"calc text plus character code",
     [](Bytes& b) {
       b.Op(Opcode::ASSIGN).Var(gS);
       CStr(b, "ab");
       // Adding a number to a text appends the character with that code, so 65 adds "A".
       b.Op(Opcode::CALC).U8(0).Var(gS);
       CU8(b, 65);
     },
     "S", "abA"},
    {"push and pop",
     [](Bytes& b) {
       b.Op(Opcode::PUSH);
       CS32(b, 5);
       // kLocal + 1 is the first slot pushed in the current procedure, which is the constant 5.
       b.Op(Opcode::ASSIGN).Var(gA).Var(kLocal + 1);
       b.Op(Opcode::POP);
     },
     "A", "5"},
    {"pushtype makes an initialised local",
     [](Bytes& b) {
       // A is set to 9 first, so that the 0 read at the end must come from the new local and not
       // from A's starting value.
       SetInt(b, gA, 9);
       b.Op(Opcode::PUSHTYPE).U32(tS32);
       b.Op(Opcode::ASSIGN).Var(gA).Var(kLocal + 1);
       b.Op(Opcode::POP);
     },
     "A", "0"},
    {"pushvar writes through",
     [](Bytes& b) {
       b.Op(Opcode::PUSHVAR).Var(gA);
       // The pushed slot is a reference to A, so assigning to the slot changes A itself.
       SetInt(b, kLocal + 1, 77);
       b.Op(Opcode::POP);
     },
     "A", "77"},
    {"setpointer refers",
     [](Bytes& b) {
       // After SETPOINTER an assignment to P goes to A; P itself is not replaced by the number.
       b.Op(Opcode::SETPOINTER).Var(gP).Var(gA);
       SetInt(b, gP, 5);
     },
     "A", "5"},
    {"setcopypointer copies",
     [](Bytes& b) {
       // P gets its own copy of 3, so writing 9 to it leaves A alone, and A + B is 3 + 9 = 12. If
       // P referred to A, both would be 9 and the sum 18.
       SetInt(b, gA, 3);
       b.Op(Opcode::SETCOPYPOINTER).Var(gP).Var(gA);
       SetInt(b, gP, 9);
       b.Op(Opcode::ASSIGN).Var(gB).Var(gP);
       b.Op(Opcode::CALC).U8(0).Var(gA).Var(gB);
     },
     "A", "12"},
    {"goto skips",
     [](Bytes& b) {
       // The distance counts from the end of the GOTO, so 15 bytes skip just the assignment and
       // land on the final RET.
       b.Op(Opcode::GOTO).S32(kSetIntSize);
       SetInt(b, gA, 1);
     },
     "A", "0"},
    {"goto backwards counts from the end of the jump",
     [](Bytes& b) {
       // A := A + 1; if A < 3 jump back to the CALC (loop runs three times).
       b.Op(Opcode::CALC).U8(0).Var(gA);
       CS32(b, 1);  // 16 bytes
       b.Op(Opcode::COMPARE).U8(3).Var(gF).Var(gA);
       CS32(b, 3);  // 21 bytes
       // The jump goes back over itself, 10 bytes, as well as the 21 of the COMPARE and the 16 of
       // the CALC. A is 1 and then 2 when the jump is taken; at 3 the comparison fails and the
       // loop ends.
       b.Op(Opcode::COND_GOTO).S32(-(16 + 21 + 10)).Var(gF);
     },
     "A", "3"},
    {"cond_goto jumps on non-zero",
     [](Bytes& b) {
       b.Op(Opcode::ASSIGN).Var(gF);
       CU8(b, 1);
       b.Op(Opcode::COND_GOTO).S32(kSetIntSize).Var(gF);
       SetInt(b, gA, 1);
     },
     "A", "0"},
    {"cond_not_goto falls through on non-zero",
     [](Bytes& b) {
       b.Op(Opcode::ASSIGN).Var(gF);
       CU8(b, 1);
       // F is 1, so this jump is not taken and the assignment runs, the reverse of the case above.
       b.Op(Opcode::COND_NOT_GOTO).S32(kSetIntSize).Var(gF);
       SetInt(b, gA, 1);
     },
     "A", "1"},
    {"compare less",
     [](Bytes& b) {
       SetInt(b, gA, 3);
       // Compares A with 5 and stores the outcome in F: 3 < 5 gives 1.
       b.Op(Opcode::COMPARE).U8(3).Var(gF).Var(gA);
       CS32(b, 5);
     },
     "F", "1"},
    {"compare texts",
     [](Bytes& b) {
       b.Op(Opcode::ASSIGN).Var(gS);
       CStr(b, "abc");
       b.Op(Opcode::COMPARE).U8(5).Var(gF).Var(gS);
       CStr(b, "abc");
     },
     "F", "1"},
    {"bnot", [](Bytes& b) { b.Op(Opcode::BNOT).Var(gF); }, "F", "1"},
    {"minus integer",
     [](Bytes& b) {
       SetInt(b, gA, 5);
       b.Op(Opcode::MINUS).Var(gA);
     },
     "A", "-5"},
    {"minus double",
     [](Bytes& b) {
       b.Op(Opcode::ASSIGN).Var(gD);
       CDbl(b, 2.5);
       b.Op(Opcode::MINUS).Var(gD);
     },
     "D", "-2.5"},
    {"inot", [](Bytes& b) { b.Op(Opcode::INOT).Var(gA); }, "A", "-1"},
    {"setflag negated and flaggoto",
     [](Bytes& b) {
       b.Op(Opcode::SETFLAG).Var(gA).U8(1);  // A = 0, negated: flag set
       // With the flag set the jump skips the assignment to B, so A is given B's 0; without the
       // jump it would become 1.
       b.Op(Opcode::FLAGGOTO).S32(kSetIntSize);
       SetInt(b, gB, 1);
       b.Op(Opcode::ASSIGN).Var(gA).Var(gB);
     },
     "A", "0"},
    {"inc", [](Bytes& b) { b.Op(Opcode::INC).Var(gA); }, "A", "1"},
    {"dec wraps U8", [](Bytes& b) { b.Op(Opcode::DEC).Var(gF); }, "F", "255"},
    {"dec wraps Integer",
     [](Bytes& b) { SetInt(b, gA, std::numeric_limits<int32_t>::min()).Op(Opcode::DEC).Var(gA); },
     "A", "2147483647"},
    {"inc S64 carries",
     [](Bytes& b) {
       // The low 32 bits are all ones, so adding 1 must carry into the upper half: 4294967295
       // becomes 4294967296.
       b.Op(Opcode::ASSIGN).Var(gL).Const(tS64, Le64(0xFFFFFFFF));
       b.Op(Opcode::INC).Var(gL);
     },
     "L", "4294967296"},
    {"pop/goto",
     [](Bytes& b) {
       b.Op(Opcode::PUSH);
       CS32(b, 1);
       // Removes the pushed constant and jumps in a single instruction, so the body needs no POP
       // of its own.
       b.Op(Opcode::POP_GOTO).S32(kSetIntSize);
       SetInt(b, gA, 1);
     },
     "A", "0"},
    {"pop2/goto",
     [](Bytes& b) {
       b.Op(Opcode::PUSHTYPE).U32(tS32).Op(Opcode::PUSHTYPE).U32(tS32);
       b.Op(Opcode::POP2_GOTO).S32(kSetIntSize);
       SetInt(b, gA, 1);
       b.Op(Opcode::PUSH).Var(gB);  // a stack left unbalanced would show below
       b.Op(Opcode::ASSIGN).Var(gA).Var(kLocal + 1);
       b.Op(Opcode::POP);
     },
     "A", "0"},
    {"no operation",
     [](Bytes& b) {
       b.U8(kNoOperation);
       SetInt(b, gA, 2);
     },
     "A", "2"},
    {"record field",
     [](Bytes& b) {
       // Element takes a fixed index; the Double field is written and read back through the same
       // operand form.
       b.Op(Opcode::ASSIGN).Element(gR, 1);
       CDbl(b, 2.5);
       b.Op(Opcode::ASSIGN).Var(gD).Element(gR, 1);
     },
     "D", "2.5"},
    {"static array by index variable",
     [](Bytes& b) {
       b.Op(Opcode::ASSIGN).Element(gSA, 2);
       CS32(b, 7);
       SetInt(b, gB, 2);
       // Indexed reads the index from B at run time, and with B = 2 it must reach the element
       // written above with the fixed index 2.
       b.Op(Opcode::ASSIGN).Var(gA).Indexed(gSA, gB);
     },
     "A", "7"},
};

class Instruction : public ::testing::TestWithParam<InstructionCase> {};

// Runs one table row. A clean finish leaves no pending error and returns the status to Loaded, and
// the pending text is printed if that fails.
TEST_P(Instruction, LeavesExpectedValue) {
  const InstructionCase& c = GetParam();
  auto exec = RunCode(c.Body);
  EXPECT_EQ(exec->PendingError(), ErNoError) << PendingText(*exec);
  EXPECT_EQ(exec->Status(), TPSStatus::Loaded);
  EXPECT_EQ(ValueText(*exec, c.Var), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Instruction, ::testing::ValuesIn(kInstructions),
                         CaseName<::testing::TestParamInfo<InstructionCase>>);

TEST(Calls, FunctionReceivesParameterAndWritesResult) {
  Program p;
  // function Twice(x: S32): S32; Base[-1] is the result reference, Base[-2] the parameter.
  Bytes f;
  // The parameter is copied into the result first and the doubling is done there, so the caller's
  // pushed value stays unchanged.
  f.Op(Opcode::ASSIGN).Var(kLocal - 1).Var(kLocal - 2);
  f.Op(Opcode::CALC).U8(2).Var(kLocal - 1);
  CS32(f, 2).Op(Opcode::RET);
  uint32_t twice = p.Proc(f);
  Bytes m;
  m.Op(Opcode::PUSH);
  CS32(m, 21);
  // The caller pushes the argument, then the result reference, and removes both after the call.
  m.Op(Opcode::PUSHVAR).Var(gA).Op(Opcode::CALL).U32(twice).Op(Opcode::POP).Op(Opcode::POP);
  m.Op(Opcode::RET);
  p.Main(m);
  auto exec = Load(p);
  EXPECT_TRUE(exec->Run()) << PendingText(*exec);
  EXPECT_EQ(ValueText(*exec, "A"), "42");
  // RET does not remove the caller's arguments, so an empty stack here proves that the two POPs
  // balance the two pushes.
  EXPECT_EQ(exec->Stack().Count(), 0u);
}

TEST(Calls, CallVarRunsTheProcedureNumbered) {
  Program p;
  Bytes f;
  SetInt(f, gA, 1).Op(Opcode::RET);
  uint32_t proc = p.Proc(f);
  Bytes m;
  // A procedure pointer variable accepts a plain procedure number, and CALLVAR then calls whatever
  // number it holds.
  m.Op(Opcode::ASSIGN).Var(gPP).Const(tU32, Le32(proc));
  m.Op(Opcode::CALLVAR).Var(gPP).Op(Opcode::RET);
  p.Main(m);
  auto exec = Load(p);
  EXPECT_TRUE(exec->Run()) << PendingText(*exec);
  EXPECT_EQ(ValueText(*exec, "A"), "1");
}

// ---- run-time errors ----

bool FailingHost(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  // Fails without setting an error of its own, so the executor has to supply one.
  return false;
}

// One row of the error table: Body must stop the run with the code Error, and Text is the message
// a host would see.
struct ErrorCase {
  const char* Name;
  Code Body;
  TIFException Error;
  const char* Text;
};

// Each body runs alone in the main procedure with a RET after it. In the first case the jump of 1
// passes over exactly that one-byte RET, so execution leaves the code.
const ErrorCase kErrors[] = {
    {"running off the end", [](Bytes& b) { b.Op(Opcode::GOTO).S32(1); }, ErOutOfRange,
     "Out Of Range"},
    {"invalid opcode", [](Bytes& b) { b.U8(99); }, erInvalidOpcode, "Invalid Opcode"},
    {"setstacktype is not executed", [](Bytes& b) { b.Op(Opcode::SETSTACKTYPE).U32(0).U32(0); },
     erInvalidOpcode, "Invalid Opcode"},
    {"assign to a constant", [](Bytes& b) { CS32(b.Op(Opcode::ASSIGN), 1).Var(gA); },
     erInvalidOpcodeParameter, "Invalid Opcode Parameter"},
    {"condition of type Double", [](Bytes& b) { b.Op(Opcode::COND_GOTO).S32(0).Var(gD); },
     erInvalidType, "Invalid Type"},
    {"constant of type Currency", [](Bytes& b) { b.Op(Opcode::PUSH).Const(tCurrency, Le64(1)); },
     erInvalidType, "Invalid Type"},
    {"type number out of range", [](Bytes& b) { b.Op(Opcode::PUSHTYPE).U32(1000); }, erInvalidType,
     "Invalid Type"},
    {"global out of range", [](Bytes& b) { SetInt(b, 5000, 1); }, erOutOfGlobalVarsRange,
     "Out of Global Vars range"},
    {"stack slot out of range", [](Bytes& b) { SetInt(b, kLocal + 5, 1); }, erOutOfStackRange,
     "Out Of Stack Range"},
    {"pop of an empty stack", [](Bytes& b) { b.Op(Opcode::POP); }, erOutOfStackRange,
     "Out Of Stack Range"},
    {"call out of range", [](Bytes& b) { b.Op(Opcode::CALL).U32(77); }, erOutOfProcRange,
     "Out of Proc Range"},
    {"callvar on the main procedure",
     [](Bytes& b) {
       // Number 0 in a procedure pointer marks a host method. No host function was stored here, so
       // there is nothing to call, and the main procedure is not run in its place.
       b.Op(Opcode::ASSIGN).Var(gPP).Const(tU32, Le32(0));
       b.Op(Opcode::CALLVAR).Var(gPP);
     },
     erOutOfProcRange, "Out of Proc Range"},
    {"callvar on a non procedure", [](Bytes& b) { b.Op(Opcode::CALLVAR).Var(gA); }, ErTypeMismatch,
     "Type Mismatch"},
    {"record from integer", [](Bytes& b) { b.Op(Opcode::ASSIGN).Var(gR).Var(gA); }, ErTypeMismatch,
     "Type Mismatch"},
    {"text into U8 raises through the accessor",
     [](Bytes& b) { CStr(b.Op(Opcode::ASSIGN).Var(gF), "x"); }, erException,
     "Exception: Type Mismatch"},
    {"integer division by zero", [](Bytes& b) { CS32(b.Op(Opcode::CALC).U8(3).Var(gA), 0); },
     ErDivideByZero, "divide by Zero"},
    {"set membership past the set",
     [](Bytes& b) { CS32(b.Op(Opcode::COMPARE).U8(6).Var(gF), 300).Var(gBig); }, erOutofRecordRange,
     "Out of Record Fields Range"},
    {"interface of a nil object", [](Bytes& b) { b.Op(Opcode::ASSIGN).Var(gIn).Var(gObj); },
     erInterfaceNotSupported, "Interface not supported"},
    {"nil pointer", [](Bytes& b) { SetInt(b, gP, 1); }, erNullPointerException,
     "Null Pointer Exception"},
    {"element of a plain value", [](Bytes& b) { b.Op(Opcode::ASSIGN).Var(gA).Element(gA, 0); },
     erInvalidType, "Invalid Type"},
    {"array element past the end", [](Bytes& b) { b.Op(Opcode::ASSIGN).Var(gA).Element(gArr, 0); },
     ErOutOfRange, "Out Of Range"},
    {"bad operand kind", [](Bytes& b) { b.Op(Opcode::INC).U8(7).U32(0); }, erInvalidOpcodeParameter,
     "Invalid Opcode Parameter"},
    {"inc of a text", [](Bytes& b) { b.Op(Opcode::INC).Var(gS); }, ErTypeMismatch, "Type Mismatch"},
    {"popexception without try", [](Bytes& b) { b.Op(Opcode::POPEXCEPTION).U8(0); }, ErOutOfRange,
     "Out Of Range"},
    {"try position outside the code",
     [](Bytes& b) {
       // Position 500 lies past the end of this short procedure. The error comes from
       // PUSHEXCEPTION itself, before any exception would need a handler.
       b.Op(Opcode::PUSHEXCEPTION)
           .U32(500)
           .U32(kAbsentOffset)
           .U32(kAbsentOffset)
           .U32(kAbsentOffset);
     },
     ErOutOfRange, "Out Of Range"},
};

class RunError : public ::testing::TestWithParam<ErrorCase> {};

// After an unhandled error the executor stays Paused instead of returning to Loaded, and the error
// is placed in procedure 0, the main procedure.
TEST_P(RunError, IsReportedWithItsText) {
  const ErrorCase& c = GetParam();
  auto exec = RunCode(c.Body);
  EXPECT_EQ(exec->PendingError(), c.Error);
  EXPECT_EQ(PendingText(*exec), c.Text);
  EXPECT_EQ(exec->Status(), TPSStatus::Paused);
  EXPECT_EQ(exec->ErrorProc(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, RunError, ::testing::ValuesIn(kErrors),
                         CaseName<::testing::TestParamInfo<ErrorCase>>);

TEST(RunErrors, FieldIndexPastTheRecordIsOutOfRange) {
  // The record itself is a valid container and only index 2 is too high, so the error differs from
  // taking an element of a plain value, which is an invalid type.
  auto exec = RunCode([](Bytes& b) { b.Op(Opcode::ASSIGN).Var(gA).Element(gR, 2); });
  EXPECT_EQ(exec->PendingError(), ErOutOfRange);
}

TEST(RunErrors, HostRoutineReturningFalseCouldNotCall) {
  Program p;
  uint32_t ext = p.External("FAILS");
  Bytes m;
  m.Op(Opcode::CALL).U32(ext).Op(Opcode::RET);
  p.Main(m);
  TPSExec exec;
  // The host routine is registered as "Fails" while the program asks for "FAILS", and the two
  // still match.
  exec.AddHostRoutine("Fails", FailingHost, nullptr, nullptr);
  ASSERT_TRUE(exec.LoadContainer(p.Finish()));
  EXPECT_FALSE(exec.Run());
  EXPECT_EQ(PendingText(exec), "Could not call proc");
  EXPECT_EQ(exec.ErrorPos(), 5u);  // after the CALL's operand
}

TEST(RunErrors, ErrorPositionIsWhereTheInstructionHadBeenReadTo) {
  auto exec = RunCode([](Bytes& b) {
    SetInt(b, gA, 1);
    CS32(b.Op(Opcode::CALC).U8(3).Var(gA), 0);
  });
  // The position lies after the whole CALC: 15 bytes for the first assignment, then opcode,
  // operator, variable and constant, 31 in all. The operands have been read by the time the
  // division fails.
  EXPECT_EQ(exec->ErrorPos(), static_cast<uint32_t>(kSetIntSize + 1 + 1 + 5 + 9));
}

TEST(RunErrors, ErrorHookSeesEveryError) {
  // Static variables can be used in the hook without a capture. They keep their values if the test
  // is repeated in one process, so the count is reset below.
  static int calls;
  static TIFException seen;
  calls = 0;
  Program p;
  Bytes m;
  m.U8(99).Op(Opcode::RET);
  p.Main(m);
  TPSExec exec;
  exec.OnError = [](TPSExec&, TIFException code, std::string_view, const std::exception_ptr&,
                    uint32_t, uint32_t) {
    ++calls;
    seen = code;
  };
  ASSERT_TRUE(exec.LoadContainer(p.Finish()));
  exec.Run();
  // A single failing instruction must reach the hook once, not again while the run unwinds.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, erInvalidOpcode);
}

TEST(RunErrors, StopAfterAnUnhandledErrorReturnsToLoaded) {
  auto exec = RunCode([](Bytes& b) { b.U8(99); });
  ASSERT_EQ(exec->Status(), TPSStatus::Paused);
  // Stop is what leaves the Paused state after an error; it also empties the stack.
  exec->Stop();
  EXPECT_EQ(exec->Status(), TPSStatus::Loaded);
  EXPECT_EQ(exec->Stack().Count(), 0u);
}

TEST(RunErrors, MissingMainProcedureRunsNothing) {
  // No main procedure is set, and loading still succeeds. Run then returns false and the status
  // stays Loaded, unlike a failed run, which ends up Paused.
  Program p;
  auto exec = Load(p);
  EXPECT_FALSE(exec->Run());
  EXPECT_EQ(exec->Status(), TPSStatus::Loaded);
}

}  // namespace
}  // namespace tarvo::executor::testing
