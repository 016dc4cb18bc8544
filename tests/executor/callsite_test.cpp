// Calls whose argument, result place and call run as one step: where the stack runs out,
// the run stops exactly where running one instruction at a time stops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compiled_script.h"
#include "engine/executor/exec.h"
#include "exec_test_util.h"

namespace tarvo::executor::testing {
namespace {

class CallExec : public TPSExec {
 public:
  explicit CallExec(bool everyInstruction) { StepEveryInstruction = everyInstruction; }
};

struct Stop {
  bool ran = false;
  std::string pending, printed;
  uint32_t proc = 0, pos = 0;
  uint64_t used = 0;

  bool operator==(const Stop&) const = default;
};

Stop RunBounded(const std::string& container, bool everyInstruction, uint64_t bound) {
  Stop s;
  CallExec exec(everyInstruction);
  exec.AddHostRoutine("PRINT", PrintInto, &s.printed, nullptr);
  exec.SetMaxStackBytes(bound);
  if (!exec.LoadContainer(container)) return s;
  s.ran = exec.Run();
  s.pending = PendingText(exec);
  s.proc = exec.ErrorProc();
  s.pos = exec.ErrorPos();
  s.used = exec.Stack().UsedBytes();
  return s;
}

// Each function passes an Integer computed from its parameter and takes the result into a
// place of its frame: its Result, or a temporary below the argument. The bounds move the
// point where the stack is full across the slots of one call (the argument, the result's
// Pointer, the return address), so that the room for all of them is missing while that for
// the first is not.
TEST(CallSites, RunOutOfStackWhereOneByOneDoes) {
  const char* const kinds[] = {
      "Result := Deeper(n + 1);",
      "Result := Deeper(n - 1) + 1;",
      "Result := Deeper(n);",
      "Result := Deeper(g);",
      "Result := Deeper(7);",
      // Two temporaries below the argument, the arguments of the outer calls.
      "Result := Deeper(Deeper(Deeper(n - 1)));",
  };
  for (const char* body : kinds) {
    const std::string container = CompileWithPrint(
        std::string("program Calls;\nvar g, depth: Integer;\n"
                    "function Deeper(n: Integer): Integer;\nbegin\n  depth := depth + 1;\n  ") +
        body +
        "\nend;\nbegin\n  try\n    Deeper(0);\n  except\n"
        "    Print(ExceptionToString(ExceptionType, '') + ' at ' + IntToStr(depth));\n  end;\n"
        "  depth := 0;\n  Deeper(0);\nend.\n");
    ASSERT_FALSE(container.empty()) << body;
    for (uint64_t bound = 64 * 1024; bound < 64 * 1024 + 160; bound += 8) {
      SCOPED_TRACE(std::string(body) + " within " + std::to_string(bound));
      const Stop stepped = RunBounded(container, true, bound);
      const Stop free = RunBounded(container, false, bound);
      EXPECT_FALSE(free.ran);
      EXPECT_EQ(free.pending, "Out Of Stack Range");
      EXPECT_NE(free.printed.find("Out Of Stack Range at "), std::string::npos) << free.printed;
      EXPECT_EQ(free, stepped);
    }
  }
}

// Calls at such sites give each callee its argument and take its result back, also where
// the first call of a site goes the general way and later ones are joined.
TEST(CallSites, PassArgumentsAndResults) {
  const std::string container = CompileWithPrint(
      "program Calls;\nvar g: Integer;\n"
      "function Half(n: Integer): Integer;\nbegin\n  Result := n div 2;\nend;\n"
      "function Sum(n: Integer): Integer;\nbegin\n"
      "  if n <= 0 then Result := 0 else Result := Sum(n - 1) + Half(n + 1);\nend;\n"
      "function Eighth(n: Integer): Integer;\nbegin\n  Result := Half(Half(Half(n - 1)));\nend;\n"
      "var i: Integer;\nbegin\n  g := 9;\n"
      "  for i := 1 to 3 do\n"
      "    Print(IntToStr(Sum(i * 10)) + ' ' + IntToStr(Half(g)) + ' ' + IntToStr(Eighth(i * "
      "40)));\n"
      "end.\n");
  ASSERT_FALSE(container.empty());
  for (const bool everyInstruction : {true, false}) {
    SCOPED_TRACE(everyInstruction ? "stepping every instruction" : "running freely");
    const Stop s = RunBounded(container, everyInstruction, uint64_t{16} << 20);
    EXPECT_TRUE(s.ran) << s.pending;
    EXPECT_EQ(s.printed, "30 4 4;110 4 9;240 4 14;");
  }
}

// Host routine STACKUSE: appends what the value stack takes and a ";" to the std::string at
// Extra1.
bool StackUseInto(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack&) {
  static_cast<std::string*>(proc.Extra1)->append(std::to_string(exec.Stack().UsedBytes())) += ';';
  return true;
}

// A return to such a site pops the arguments with the return address; what the stack takes
// then is what it takes where the instructions run one by one, with results into the
// function's Result and into a temporary below the argument.
TEST(CallSites, ReturnToWhatTheStackTookBefore) {
  const std::string container = CompileWithPrint(
      "program Calls;\n"
      "function Next(n: Integer): Integer;\nbegin\n  Result := n + 1;\nend;\n"
      "function One(n: Integer): Integer;\nbegin\n  Result := Next(n - 1);\n  StackUse;\n"
      "  Result := Next(n - 1) + Next(n - 2);\n  StackUse;\nend;\n"
      "var i: Integer;\nbegin\n  for i := 1 to 3 do Print(IntToStr(One(i)));\n  StackUse;\nend.\n",
      "procedure StackUse;");
  ASSERT_FALSE(container.empty());
  std::string use[2];
  for (const bool everyInstruction : {true, false}) {
    SCOPED_TRACE(everyInstruction ? "stepping every instruction" : "running freely");
    CallExec exec(everyInstruction);
    std::string printed;
    exec.AddHostRoutine("PRINT", PrintInto, &printed, nullptr);
    exec.AddHostRoutine("STACKUSE", StackUseInto, &use[everyInstruction], nullptr);
    ASSERT_TRUE(exec.LoadContainer(container));
    EXPECT_TRUE(exec.Run()) << PendingText(exec);
    EXPECT_EQ(printed, "1;3;5;");
  }
  EXPECT_EQ(use[false], use[true]);
  EXPECT_EQ(std::count(use[false].begin(), use[false].end(), ';'), 7);
}

}  // namespace
}  // namespace tarvo::executor::testing
