// Long code without loops, and deep recursion, run in little stack: handlers hand on to the
// next instruction without staying on the stack themselves, however many run before the run
// loop takes over again.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "compiled_script.h"
#include "engine/executor/exec.h"
#include "exec_test_util.h"

namespace tarvo::executor::testing {
namespace {

// [count] times [statement], each on a line of its own, in the main block (on globals) or in
// a procedure (on its locals); with [rounds], all of them in a loop run that many times.
std::string Repeated(const std::string& statement, int count, bool inProcedure, int rounds = 0) {
  const std::string vars =
      "var I, J, K, N: Integer; D, E: Double; X: Extended; S: String; B: Boolean;\n"
      "  A: array of Integer; R: TRec;\n";
  std::string s = "program Straight;\ntype TRec = record F: Integer; G: Double; end;\n";
  s += inProcedure ? "procedure Work;\n" + vars : vars + "procedure Work;\n";
  s += "begin\n  SetLength(A, 4);\n  J := 5;\n";
  if (rounds > 0) s += "  for N := 1 to " + std::to_string(rounds) + " do begin\n";
  for (int n = 0; n < count; ++n)
    s += "  " + statement + "\n";
  if (rounds > 0) s += "  end;\n";
  return s + "  Print('done');\nend;\nbegin\n  Work;\nend.\n";
}

// An executor that may be told that nobody steps it, as the debugging executor is while it
// runs freely (its handlers then also run instructions joined).
class StraightExec : public TPSExec {
 public:
  explicit StraightExec(bool everyInstruction) { StepEveryInstruction = everyInstruction; }
};

struct Outcome {
  std::string container;
  bool everyInstruction = true;
  bool ran = false;
  std::string pending, printed;
};

void* RunScript(void* arg) {
  auto* run = static_cast<Outcome*>(arg);
  StraightExec exec(run->everyInstruction);
  exec.AddHostRoutine("PRINT", PrintInto, &run->printed, nullptr);
  if (!exec.LoadContainer(run->container)) return nullptr;
  run->ran = exec.Run();
  run->pending = PendingText(exec);
  return nullptr;
}

// Runs [run] in a thread with a stack of 128 KiB.
void RunInSmallStack(Outcome& run) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 128 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, RunScript, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// One of each common kind of statement.
const char* const kStatements[] = {
    "I := J + 3;",
    "I := J - 3;",
    "J := I * 7 mod 13;",
    "K := I div 3;",
    "I := I shl 2;",
    "I := I xor K;",
    "I := J;",
    "D := D + 1.5;",
    "E := D * 2.0 / 3.0;",
    "X := X + D;",
    "S := S + 'c';",
    "B := I < J;",
    "if I > J then K := 1 else K := 2;",
    "A[1] := I;",
    "J := A[1] + A[2];",
    "R.F := I;",
    "R.G := D;",
    "Inc(I);",
    "case I of 0: K := 0; 1: K := 1; else K := K + 2; end;",
};

TEST(StraightLine, LongRunsOfOneKindOfStatementRunInASmallStack) {
  // 12,000 of each: were the handlers of any kind to stay on the stack until the run loop
  // took over, even 16 bytes each would pass the thread's 128 KiB.
  for (const char* statement : kStatements) {
    for (const bool inProcedure : {false, true}) {
      const std::string container = CompileWithPrint(Repeated(statement, 12000, inProcedure));
      ASSERT_FALSE(container.empty()) << statement;
      for (const bool everyInstruction : {true, false}) {
        SCOPED_TRACE(std::string(statement) + (inProcedure ? " (locals" : " (globals") +
                     (everyInstruction ? ", stepping every instruction)" : ", running freely)"));
        Outcome run;
        run.container = container;
        run.everyInstruction = everyInstruction;
        RunInSmallStack(run);
        EXPECT_TRUE(run.ran) << run.pending;
        EXPECT_EQ(run.printed, "done;");
      }
    }
  }
}

// A jump back to a loop head hands on too, up to a budget of hand-ons between two visits of
// the run loop: long loops of each kind of statement also run in the small stack.
TEST(StraightLine, LongLoopsRunInASmallStack) {
  for (const char* statement : kStatements) {
    const std::string container = CompileWithPrint(Repeated(statement, 8, true, 2000));
    ASSERT_FALSE(container.empty()) << statement;
    SCOPED_TRACE(statement);
    Outcome run;
    run.container = container;
    run.everyInstruction = false;
    RunInSmallStack(run);
    EXPECT_TRUE(run.ran) << run.pending;
    EXPECT_EQ(run.printed, "done;");
  }
}

// Calls and returns hand on too, up to a budget of calls between two visits of the run loop:
// deep recursion also runs in the small stack.
TEST(StraightLine, DeepRecursionRunsInASmallStack) {
  const std::string container = CompileWithPrint(
      "program Deep;\n"
      "function Depth(n: Integer): Integer;\n"
      "begin\n"
      "  if n = 0 then Result := 0 else Result := Depth(n - 1) + 1;\n"
      "end;\n"
      "begin\n"
      "  Print(IntToStr(Depth(1000)) + ' ' + IntToStr(Depth(30000)));\n"
      "end.\n");
  ASSERT_FALSE(container.empty());
  for (const bool everyInstruction : {true, false}) {
    SCOPED_TRACE(everyInstruction ? "stepping every instruction" : "running freely");
    Outcome run;
    run.container = container;
    run.everyInstruction = everyInstruction;
    RunInSmallStack(run);
    EXPECT_TRUE(run.ran) << run.pending;
    EXPECT_EQ(run.printed, "1000 30000;");
  }
}

}  // namespace
}  // namespace tarvo::executor::testing
