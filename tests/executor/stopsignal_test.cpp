// A stop signal set while a script runs stops it before its next instruction, wherever it is,
// without an error, or with an error only finally sections see; a cleared signal lets the next
// run go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/compiler/compiler.h"
#include "engine/executor/exec.h"

namespace tarvo::executor::testing {
namespace {

struct Probe {
  std::vector<std::string> printed;
  std::atomic<bool> stop{false};
};

bool Print(TPSExec&, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  static_cast<Probe*>(proc.Extra1)->printed.push_back(std::string(stack.GetString(-1).view()));
  return true;
}

// What a signal handler does: only the flag changes, the executor is not called.
bool RaiseStop(TPSExec&, TPSExternalProcRec& proc, TPSStack&, TPSStack&) {
  static_cast<Probe*>(proc.Extra1)->stop.store(true);
  return true;
}

// Gives [exec] the probe's routines and its flag as the stop signal.
void Wire(TPSExec& exec, Probe& probe, TPSExec::TStopMode mode = TPSExec::TStopMode::Stop) {
  exec.AddHostRoutine("PRINT", Print, &probe, nullptr);
  exec.AddHostRoutine("RAISESTOP", RaiseStop, &probe, nullptr);
  exec.SetStopSignal(&probe.stop, mode);
}

std::string Compile(const std::string& source) {
  compiler::TPSPascalCompiler c;
  c.OnUses = [](compiler::TPSPascalCompiler& comp, const std::string& name) {
    if (name == "SYSTEM") {
      comp.DeclareFunction("procedure Print(s: String);");
      comp.DeclareFunction("procedure RaiseStop;");
    }
    return true;
  };
  std::string container;
  if (!c.Compile(source) || !c.GetOutput(container)) return {};
  return container;
}

TEST(StopSignal, StopsBeforeTheNextInstruction) {
  const struct {
    const char* name;
    const char* source;
    std::vector<std::string> printed;
  } cases[] = {
      {"main block", "begin Print('one'); RaiseStop; Print('two'); end.", {"one"}},
      {"endless loop in a procedure inside try",
       "var I: Integer;\n"
       "procedure Spin;\n"
       "begin\n"
       "  while True do begin\n"
       "    I := I + 1;\n"
       "    if I = 1000 then begin Print('stopping'); RaiseStop; end;\n"
       "    if I = 1001 then Print('ran on');\n"
       "  end;\n"
       "end;\n"
       "begin\n"
       "  try Spin; except Print('caught'); end;\n"
       "  Print('after');\n"
       "end.",
       {"stopping"}},
  };
  for (const auto& c : cases) {
    std::string container = Compile(c.source);
    ASSERT_FALSE(container.empty()) << c.name;
    Probe probe;
    TPSExec exec;
    Wire(exec, probe);
    exec.ResetAfterRun = true;
    ASSERT_TRUE(exec.LoadContainer(container)) << c.name;
    EXPECT_TRUE(exec.Run()) << c.name;
    EXPECT_EQ(exec.Status(), TPSStatus::Loaded) << c.name;
    EXPECT_EQ(probe.printed, c.printed) << c.name;

    // Still set: the next run stops before its first instruction. Cleared: it runs again.
    probe.printed.clear();
    exec.Run();
    EXPECT_TRUE(probe.printed.empty()) << c.name;
    probe.stop = false;
    exec.Run();
    EXPECT_EQ(probe.printed, c.printed) << c.name;
  }
}

// A signal from another thread (as Ctrl-C raises it) ends loops that call nothing and have
// no line information: every loop passes a point where the run loop looks.
TEST(StopSignal, EndsLoopsThatCallNothing) {
  const char* sources[] = {
      "var I: Integer; begin while True do I := I + 1; end.",
      "var I: Integer; begin repeat I := (I + 3) mod 7; until False; end.",
      "var I, J: Integer; begin for I := 1 to 2 do begin I := 1; J := J xor I; end; end.",
  };
  for (const char* source : sources) {
    std::string container = Compile(source);
    ASSERT_FALSE(container.empty()) << source;
    Probe probe;
    TPSExec exec;
    Wire(exec, probe);
    ASSERT_TRUE(exec.LoadContainer(container)) << source;
    std::thread signal([&probe] { probe.stop.store(true); });
    EXPECT_TRUE(exec.Run()) << source;
    signal.join();
    EXPECT_EQ(exec.Status(), TPSStatus::Loaded) << source;
  }
}

// Calls go straight on into their procedures without the run loop, but not for ever: a
// recursion that passes no loop head (this one would run for hours) still sees the signal.
TEST(StopSignal, EndsRecursionWithoutLoops) {
  std::string container = Compile(
      "var X: Integer;\n"
      "function Fib(n: Integer): Integer;\n"
      "begin\n"
      "  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);\n"
      "end;\n"
      "begin Print('start'); X := Fib(60); Print('done'); end.");
  ASSERT_FALSE(container.empty());
  Probe probe;
  TPSExec exec;
  Wire(exec, probe);
  ASSERT_TRUE(exec.LoadContainer(container));
  std::thread signal([&probe] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    probe.stop.store(true);
  });
  EXPECT_TRUE(exec.Run());
  signal.join();
  EXPECT_EQ(exec.Status(), TPSStatus::Loaded);
  EXPECT_EQ(probe.printed, std::vector<std::string>{"start"});
}

// In error mode the stop raises "Interrupted" once: every finally section on the way out runs
// to its end (even one that loops), and no except section, plain or after a finally, takes it.
TEST(StopSignal, AsAnErrorRunsFinallySectionsOnceAndEscapesExcept) {
  const struct {
    const char* name;
    const char* source;
    std::vector<std::string> printed;
  } cases[] = {
      {"nested blocks",
       "procedure Spin;\n"
       "begin\n"
       "  try\n"
       "    RaiseStop; Print('ran on');\n"
       "  finally\n"
       "    Print('inner finally');\n"
       "  end;\n"
       "end;\n"
       "begin\n"
       "  try\n"
       "    try Spin; except Print('caught'); end;\n"
       "    Print('after');\n"
       "  finally\n"
       "    Print('outer finally');\n"
       "  end;\n"
       "end.",
       {"inner finally", "outer finally"}},
      {"finally then except",
       "var I: Integer;\n"
       "begin\n"
       "  try\n"
       "    RaiseStop; Print('ran on');\n"
       "  finally\n"
       "    for I := 1 to 3 do Print('finally ' + IntToStr(I));\n"
       "  except\n"
       "    Print('caught');\n"
       "  end;\n"
       "end.",
       {"finally 1", "finally 2", "finally 3"}},
  };
  for (const auto& c : cases) {
    std::string container = Compile(c.source);
    ASSERT_FALSE(container.empty()) << c.name;
    Probe probe;
    TPSExec exec;
    Wire(exec, probe, TPSExec::TStopMode::Error);
    ASSERT_TRUE(exec.LoadContainer(container)) << c.name;
    EXPECT_FALSE(exec.Run()) << c.name;
    EXPECT_EQ(exec.PendingError(), TIFException::erCustomError) << c.name;
    EXPECT_EQ(exec.PendingParam(), kTextInterrupted) << c.name;
    EXPECT_EQ(probe.printed, c.printed) << c.name;
  }
}

}  // namespace
}  // namespace tarvo::executor::testing
