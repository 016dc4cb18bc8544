// The debugging executor: debug information, source lines, step into, step over and pause.
#include "engine/executor/debugexec.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/executor/exec_test_util.h"

namespace tarvo::executor::testing {
namespace {

Bytes& SetInt(Bytes& b, uint32_t var, int32_t v) {
  b.Op(Opcode::ASSIGN).Var(var);
  return CS32(b, v);
}

// main: [0] A := 1; [15] CALL f; [20] B := 2; [35] RET.  f: [0] A := 3; [15] RET.
std::string TwoProcedures(uint32_t& main, uint32_t& f) {
  Program p;
  Bytes fb;
  SetInt(fb, gA, 3).Op(Opcode::RET);
  f = p.Proc(fb);
  Bytes mb;
  SetInt(mb, gA, 1).Op(Opcode::CALL).U32(f);
  SetInt(mb, gB, 2).Op(Opcode::RET);
  main = p.Main(mb);
  return p.Finish();
}

Bytes& Position(Bytes& b, std::string_view file, uint32_t proc, uint32_t pos, uint32_t row) {
  return b.U8(4).Raw(file).U8(1).U32(proc).U32(pos).U32(row * 10).U32(row).U32(1);
}

std::string DebugInfo(uint32_t main, uint32_t f) {
  Bytes d;
  d.U8(0).Raw("F").U8(1).Raw("MAIN").U8(1).U8(0);
  d.U8(1).Raw("A").U8(1).U8(0);
  d.U8(3).U32(f).Raw("LOCAL").U8(1).U8(0);
  const std::pair<uint32_t, uint32_t> mainLines[] = {{0, 1}, {15, 2}, {20, 3}, {35, 4}};
  for (auto [pos, row] : mainLines)
    Position(d, "main.tarvo", main, pos, row);
  Position(d, "lib.tarvo", f, 15, 11);
  Position(d, "lib.tarvo", f, 0, 10);  // out of order on purpose
  return d.Str();
}

struct Recorder {
  static inline std::vector<uint32_t> Rows;
  static inline TDebugMode Next;
  static void Line(TPSDebugExec&, const std::string&, uint32_t, uint32_t row, uint32_t) {
    Rows.push_back(row);
  }
  // While paused: record where, then continue in the chosen mode.
  static void Idle(TPSDebugExec& exec) {
    Rows.push_back(exec.GetCurrentRow() + 100);
    if (Next == TDebugMode::dmStepOver) exec.StepOver();
    if (Next == TDebugMode::dmStepInto) exec.StepInto();
  }
};

class Debugging : public ::testing::Test {
 protected:
  Debugging() {
    Recorder::Rows.clear();
    EXPECT_TRUE(exec.LoadContainer(TwoProcedures(main, f)));
    exec.LoadDebugData(DebugInfo(main, f));
  }
  TPSDebugExec exec;
  uint32_t main = 0, f = 0;
};

TEST_F(Debugging, ParsesNamesAndPositions) {
  EXPECT_EQ(exec.ProcNames(), (std::vector<std::string>{"F", "MAIN"}));
  EXPECT_EQ(exec.GlobalVarNames(), std::vector<std::string>{"A"});
  ASSERT_NE(exec.ProcDebugInfo(f), nullptr);
  EXPECT_EQ(exec.ProcDebugInfo(f)->VarNames, std::vector<std::string>{"LOCAL"});
  EXPECT_EQ(exec.ProcDebugInfo(f)->Positions.front().Row, 10u);
}

TEST_F(Debugging, RunReportsEverySourceLineWithItsFile) {
  static std::vector<std::string> files;
  files.clear();
  exec.OnNewSourceLine = [](TPSDebugExec& e, const std::string& file, uint32_t, uint32_t row,
                            uint32_t) {
    Recorder::Rows.push_back(row);
    files.push_back(file);
    EXPECT_EQ(e.GetCurrentRow(), row);
    EXPECT_EQ(e.GetCurrentPosition(), row * 10);
  };
  EXPECT_TRUE(exec.Run());
  EXPECT_EQ(Recorder::Rows, (std::vector<uint32_t>{1, 2, 10, 11, 3, 4}));
  EXPECT_EQ(files[2], "lib.tarvo");
}

TEST_F(Debugging, StepIntoStopsAtEveryLine) {
  exec.OnWhilePaused = Recorder::Idle;
  Recorder::Next = TDebugMode::dmStepInto;
  exec.StepInto();
  EXPECT_TRUE(exec.Run());
  EXPECT_EQ(Recorder::Rows, (std::vector<uint32_t>{101, 102, 110, 111, 103, 104}));
}

TEST_F(Debugging, StepOverDoesNotStopInsideTheCall) {
  exec.OnWhilePaused = Recorder::Idle;
  Recorder::Next = TDebugMode::dmStepOver;
  exec.StepOver();
  EXPECT_TRUE(exec.Run());
  EXPECT_EQ(Recorder::Rows, (std::vector<uint32_t>{101, 102, 103, 104}));
}

TEST_F(Debugging, PauseWithoutIdleCallbackRunsOn) {
  exec.Pause();
  EXPECT_TRUE(exec.Run());
  EXPECT_EQ(ValueText(exec, "B"), "2");
}

TEST_F(Debugging, StepHookStillFires) {
  static int steps;
  steps = 0;
  exec.OnStep = [](TPSExec&) { ++steps; };
  EXPECT_TRUE(exec.Run());
  EXPECT_EQ(steps, 6);
}

// The run loop calls the step routine only where it can act: a pause asked for in the
// middle of a line, and a call into code without line information, must still be seen
// before the very next instruction.
class StepPoints : public ::testing::Test {
 protected:
  static inline std::vector<uint32_t> Seen;
  static bool PauseNow(TPSExec& caller, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    static_cast<TPSDebugExec&>(caller).Pause();
    return true;
  }
  static bool NoteRow(TPSExec& caller, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    Seen.push_back(static_cast<TPSDebugExec&>(caller).GetCurrentRow());
    return true;
  }
  // main: [0] A := 1; [15] CALL host; [20] CALL g; [25] B := 2; [40] RET.
  // g (no line information): [0] CALL host; [5] RET. Lines start at 0 and 40 only.
  static bool ReloadLines(TPSExec& caller, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    static_cast<TPSDebugExec&>(caller).LoadDebugData(Lines);
    return true;
  }
  static inline std::string Lines;
  void Load(TPSHostRoutine host) {
    Seen.clear();
    exec.AddHostRoutine("HOST", host, nullptr, nullptr);
    Program p;
    const uint32_t ext = p.External("HOST");
    Bytes gb;
    gb.Op(Opcode::CALL).U32(ext).Op(Opcode::RET);
    const uint32_t g = p.Proc(gb);
    Bytes mb;
    SetInt(mb, gA, 1).Op(Opcode::CALL).U32(ext).Op(Opcode::CALL).U32(g);
    SetInt(mb, gB, 2).Op(Opcode::RET);
    main = p.Main(mb);
    ASSERT_TRUE(exec.LoadContainer(p.Finish()));
    Bytes d;
    d.U8(0).Raw("G").U8(1).Raw("MAIN").U8(1).U8(0);
    Position(d, "main.tarvo", main, 0, 1);
    Position(d, "main.tarvo", main, 40, 2);
    Lines = d.Str();
    exec.LoadDebugData(Lines);
  }
  TPSDebugExec exec;
  uint32_t main = 0;
};

TEST_F(StepPoints, PauseInsideALineStopsBeforeTheNextInstruction) {
  Load(PauseNow);
  exec.OnWhilePaused = [](TPSDebugExec& e) {
    Seen.push_back(e.CurrentPosition());
    e.Resume();
  };
  EXPECT_TRUE(exec.Run());
  // Paused by the first call (at 20) and again by the call inside g (at 5 of g).
  EXPECT_EQ(Seen, (std::vector<uint32_t>{20, 5}));
}

TEST_F(StepPoints, CodeWithoutLineInformationHasNoCurrentLine) {
  Load(NoteRow);
  EXPECT_TRUE(exec.Run());
  EXPECT_EQ(Seen, (std::vector<uint32_t>{1, 0}));
}

// New line information throws the decoded code away while one of its instructions runs.
TEST_F(StepPoints, LinesReloadedDuringARunKeepItGoing) {
  Load(ReloadLines);
  exec.OnNewSourceLine = [](TPSDebugExec&, const std::string&, uint32_t, uint32_t row, uint32_t) {
    Seen.push_back(row);
  };
  EXPECT_TRUE(exec.Run());
  EXPECT_EQ(ValueText(exec, "B"), "2");
  EXPECT_EQ(Seen, (std::vector<uint32_t>{1, 2}));
}

// A jump into the middle of an instruction, past the last line start: no line starts there,
// and the run ends as it does without line information.
//   [0] A := 1; [15] GOTO 21; [20] B := 2; [35] RET. One line, at 0.
TEST(LineStarts, NoneInsideAnInstruction) {
  Program p;
  Bytes b;
  SetInt(b, gA, 1).Op(Opcode::GOTO).U32(1);
  SetInt(b, gB, 2).Op(Opcode::RET);
  const uint32_t main = p.Main(b);
  const std::string program = p.Finish();
  Bytes d;
  d.U8(0).Raw("M").U8(1).Raw("MAIN").U8(1).U8(0);
  Position(d, "main.tarvo", main, 0, 1);
  static std::vector<uint32_t> rows;
  rows.clear();
  TPSDebugExec plain, lined;
  ASSERT_TRUE(plain.LoadContainer(program));
  ASSERT_TRUE(lined.LoadContainer(program));
  lined.LoadDebugData(d.Str());
  lined.OnNewSourceLine = [](TPSDebugExec&, const std::string&, uint32_t, uint32_t row, uint32_t) {
    rows.push_back(row);
  };
  EXPECT_EQ(lined.Run(), plain.Run());
  EXPECT_EQ(lined.PendingError(), plain.PendingError());
  EXPECT_EQ(lined.ErrorPos(), plain.ErrorPos());
  EXPECT_EQ(rows, std::vector<uint32_t>{1});
}

// What RowsAtHostCalls saw: the current row at every call of HOST, then at the end, and
// the current file at the end.
struct Seen {
  std::vector<uint32_t> rows;
  std::string file;
};
// Runs [container] with debug information [debug], heard line by line when [listening].
Seen RowsAtHostCalls(const std::string& container, const std::string& debug, bool listening) {
  static std::vector<uint32_t> seen;
  seen.clear();
  TPSDebugExec exec;
  exec.AddHostRoutine(
      "HOST",
      [](TPSExec& caller, TPSExternalProcRec&, TPSStack&, TPSStack&) {
        seen.push_back(static_cast<TPSDebugExec&>(caller).GetCurrentRow());
        return true;
      },
      nullptr, nullptr);
  EXPECT_TRUE(exec.LoadContainer(container));
  exec.LoadDebugData(debug);
  if (listening)
    exec.OnNewSourceLine = [](TPSDebugExec&, const std::string&, uint32_t, uint32_t, uint32_t) {};
  EXPECT_TRUE(exec.Run());
  seen.push_back(exec.GetCurrentRow());
  return {seen, exec.GetCurrentFile()};
}

// With nobody listening to source lines the run loop only notes them; the current location
// must still be the line last started, wherever a host routine or the caller looks.
//   main: [0] A := 1; [15] CALL f; [20] CALL host; [25] B := 2; [40] CALL host; [45] RET
//   f: [0] A := 3; [15] RET. Lines start at 0, 15, 25 and 45 of main (rows 1 to 4) and at
//   0 and 15 of f (rows 10 and 11).
TEST(QuietLines, CurrentLocationIsAsWhenEveryLineIsHeard) {
  for (bool listening : {true, false}) {
    Program p;
    const uint32_t host = p.External("HOST");
    Bytes fb;
    SetInt(fb, gA, 3).Op(Opcode::RET);
    const uint32_t f = p.Proc(fb);
    Bytes mb;
    SetInt(mb, gA, 1).Op(Opcode::CALL).U32(f).Op(Opcode::CALL).U32(host);
    SetInt(mb, gB, 2).Op(Opcode::CALL).U32(host).Op(Opcode::RET);
    const uint32_t main = p.Main(mb);
    Bytes d;
    d.U8(0).Raw("F").U8(1).Raw("MAIN").U8(1).U8(0);
    for (auto [pos, row] : {std::pair{0u, 1u}, {15u, 2u}, {25u, 3u}, {45u, 4u}})
      Position(d, "main.tarvo", main, pos, row);
    Position(d, "lib.tarvo", f, 0, 10);
    Position(d, "lib.tarvo", f, 15, 11);
    const Seen seen = RowsAtHostCalls(p.Finish(), d.Str(), listening);
    // After the call to f its last line is the line last started.
    EXPECT_EQ(seen.rows, (std::vector<uint32_t>{11, 3, 4})) << listening;
    EXPECT_EQ(seen.file, "main.tarvo") << listening;
  }
}

// Calls and returns may go on without the run loop while lines are quiet (from a call's
// second run on); a procedure without line information still clears the location, as when
// every line is heard.
//   main: [0] A := 1; [15] CALL f; [20] CALL f; [25] CALL host; [30] B := 2; [45] CALL host;
//   [50] RET (lines at 0, 15, 30 and 50: rows 1 to 4)
//   f: [0] A := 3; [15] CALL g; [20] RET (rows 10 and 11); g: [0] CALL host; [5] RET, no lines.
TEST(QuietLines, CodeWithoutLinesClearsTheLocationAsWhenEveryLineIsHeard) {
  for (bool listening : {true, false}) {
    Program p;
    const uint32_t host = p.External("HOST");
    Bytes gb;
    gb.Op(Opcode::CALL).U32(host).Op(Opcode::RET);
    const uint32_t g = p.Proc(gb);
    Bytes fb;
    SetInt(fb, gA, 3).Op(Opcode::CALL).U32(g).Op(Opcode::RET);
    const uint32_t f = p.Proc(fb);
    Bytes mb;
    SetInt(mb, gA, 1).Op(Opcode::CALL).U32(f).Op(Opcode::CALL).U32(f).Op(Opcode::CALL).U32(host);
    SetInt(mb, gB, 2).Op(Opcode::CALL).U32(host).Op(Opcode::RET);
    const uint32_t main = p.Main(mb);
    Bytes d;
    d.U8(0).Raw("G").U8(1).Raw("F").U8(1).Raw("MAIN").U8(1).U8(0);
    for (auto [pos, row] : {std::pair{0u, 1u}, {15u, 2u}, {30u, 3u}, {50u, 4u}})
      Position(d, "main.tarvo", main, pos, row);
    Position(d, "lib.tarvo", f, 0, 10);
    Position(d, "lib.tarvo", f, 15, 11);
    EXPECT_EQ(RowsAtHostCalls(p.Finish(), d.Str(), listening).rows,
              (std::vector<uint32_t>{0, 0, 0, 3, 4}))
        << listening;
  }
}

// The jump back to a loop head may go on without the run loop while lines are quiet; the
// head's line is still the current one again in every round.
//   [0] A := 0; [15] PUSHTYPE t; [20] COMPARE t := A < 3; [41] COND_NOT_GOTO t to 67;
//   [51] CALL host; [56] INC A; [62] GOTO 20; [67] POP; [68] RET
//   Lines start at 0, 20 and 56 (rows 1 to 3).
TEST(QuietLines, LoopHeadIsTheCurrentLineInEveryRound) {
  for (bool listening : {true, false}) {
    Program p;
    const uint32_t host = p.External("HOST");
    Bytes b;
    SetInt(b, gA, 0).Op(Opcode::PUSHTYPE).U32(tU8);
    b.Op(Opcode::COMPARE).U8(static_cast<uint8_t>(CompareOp::Less)).Var(kLocal + 1).Var(gA);
    CS32(b, 3).Op(Opcode::COND_NOT_GOTO).U32(16).Var(kLocal + 1);
    b.Op(Opcode::CALL).U32(host).Op(Opcode::INC).Var(gA);
    b.Op(Opcode::GOTO).U32(static_cast<uint32_t>(20 - 67)).Op(Opcode::POP).Op(Opcode::RET);
    const uint32_t main = p.Main(b);
    Bytes d;
    d.U8(0).Raw("MAIN").U8(1).U8(0);
    for (auto [pos, row] : {std::pair{0u, 1u}, {20u, 2u}, {56u, 3u}})
      Position(d, "main.tarvo", main, pos, row);
    EXPECT_EQ(RowsAtHostCalls(p.Finish(), d.Str(), listening).rows,
              (std::vector<uint32_t>{2, 2, 2, 2}))
        << listening;
  }
}

// A listener assigned by a host routine inside a procedure hears the very next line, with
// that procedure's rows, although the run loop kept track of procedures itself so far.
//   main: [0] A := 1; [15] CALL f; [20] B := 2; [35] RET (rows 1 to 4)
//   f: [0] CALL host; [5] A := 3; [20] RET (rows 10 to 12)
TEST(QuietLines, ListenerAssignedInsideAProcedureHearsItsNextLine) {
  static std::vector<uint32_t> rows;
  rows.clear();
  Program p;
  const uint32_t host = p.External("HOST");
  Bytes fb;
  fb.Op(Opcode::CALL).U32(host);
  SetInt(fb, gA, 3).Op(Opcode::RET);
  const uint32_t f = p.Proc(fb);
  Bytes mb;
  SetInt(mb, gA, 1).Op(Opcode::CALL).U32(f);
  SetInt(mb, gB, 2).Op(Opcode::RET);
  const uint32_t main = p.Main(mb);
  TPSDebugExec exec;
  exec.AddHostRoutine(
      "HOST",
      [](TPSExec& caller, TPSExternalProcRec&, TPSStack&, TPSStack&) {
        static_cast<TPSDebugExec&>(caller).OnNewSourceLine = [](TPSDebugExec&, const std::string&,
                                                                uint32_t, uint32_t row,
                                                                uint32_t) { rows.push_back(row); };
        return true;
      },
      nullptr, nullptr);
  ASSERT_TRUE(exec.LoadContainer(p.Finish()));
  Bytes d;
  d.U8(0).Raw("F").U8(1).Raw("MAIN").U8(1).U8(0);
  for (auto [pos, row] : {std::pair{0u, 1u}, {15u, 2u}, {20u, 3u}, {35u, 4u}})
    Position(d, "main.tarvo", main, pos, row);
  for (auto [pos, row] : {std::pair{0u, 10u}, {5u, 11u}, {20u, 12u}})
    Position(d, "lib.tarvo", f, pos, row);
  exec.LoadDebugData(d.Str());
  EXPECT_TRUE(exec.Run());
  EXPECT_EQ(rows, (std::vector<uint32_t>{11, 12, 3, 4}));
}

// A comparison and the conditional jump on its result may run as one step, but never out of
// sight of a step routine that wants every instruction.
//   [0] A := 0; [15] PUSHTYPE U8; [20] COMPARE t := A < 3; [41] COND_NOT_GOTO t to 62;
//   [51] INC A; [57] GOTO 20; [62] POP; [63] RET
class CountedLoop : public ::testing::Test {
 protected:
  CountedLoop() {
    Program p;
    Bytes b;
    SetInt(b, gA, 0).Op(Opcode::PUSHTYPE).U32(tU8);
    b.Op(Opcode::COMPARE).U8(static_cast<uint8_t>(CompareOp::Less)).Var(kLocal + 1).Var(gA);
    CS32(b, 3).Op(Opcode::COND_NOT_GOTO).U32(11).Var(kLocal + 1);
    b.Op(Opcode::INC).Var(gA).Op(Opcode::GOTO).U32(static_cast<uint32_t>(20 - 62));
    b.Op(Opcode::POP).Op(Opcode::RET);
    p.Main(b);
    EXPECT_TRUE(exec.LoadContainer(p.Finish()));
  }
  TPSDebugExec exec;
};

TEST_F(CountedLoop, RunsToItsEnd) {
  EXPECT_TRUE(exec.Run());
  EXPECT_EQ(ValueText(exec, "A"), "3");
}

TEST_F(CountedLoop, StepHookSeesEveryInstruction) {
  static int steps;
  steps = 0;
  exec.OnStep = [](TPSExec&) { ++steps; };
  EXPECT_TRUE(exec.Run());
  EXPECT_EQ(ValueText(exec, "A"), "3");
  // Two before the loop, four tests with their jumps, three passes of INC and GOTO, POP, RET.
  EXPECT_EQ(steps, 2 + 4 * 2 + 3 * 2 + 2);
}

struct RunEnd {
  bool Ok;
  TIFException Error;
  uint32_t Position;
  std::string B;
  std::string D;
  std::string L;
  uint64_t StackLeft;
  bool operator==(const RunEnd&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RunEnd& r) {
  return out << "{ok " << r.Ok << ", error " << static_cast<int>(r.Error) << " at " << r.Position
             << ", B " << r.B << ", D " << r.D << ", L " << r.L << ", stack " << r.StackLeft << "}";
}

// Runs [p] with the stack bounded by [stackBytes], one instruction at a time when [stepped].
RunEnd RunProgram(const Program& p, bool stepped, uint64_t stackBytes) {
  TPSDebugExec exec;
  if (stepped) exec.OnStep = [](TPSExec&) {};
  EXPECT_TRUE(exec.LoadContainer(p.Finish()));
  exec.SetMaxStackBytes(stackBytes);
  const bool ok = exec.Run();
  return {ok,
          exec.PendingError(),
          exec.ErrorPos(),
          ValueText(exec, "B"),
          ValueText(exec, "D"),
          ValueText(exec, "L"),
          exec.Stack().UsedBytes()};
}

// if A = 0 then B := 1, as the compiler writes it: from the PUSHTYPE of the Boolean to the
// FLAGGOTO may run as one step, and must end exactly as the instructions one by one do.
//   [0] A := a; [15] PUSHTYPE U8; [20] COMPARE t := A = 0; [41] SETFLAG NOT t; [48] POP;
//   [49] FLAGGOTO 69; [54] B := 1; [69] RET
// With [real] the comparison is D = 0.0 instead, which only the general rules decide.
Program IfZero(int32_t a, bool real) {
  Program p;
  Bytes b;
  SetInt(b, gA, a).Op(Opcode::PUSHTYPE).U32(tU8);
  b.Op(Opcode::COMPARE).U8(static_cast<uint8_t>(CompareOp::Equal)).Var(kLocal + 1);
  if (real)
    CDbl(b.Var(gD), 0.0);
  else
    CS32(b.Var(gA), 0);
  b.Op(Opcode::SETFLAG).Var(kLocal + 1).U8(1);
  b.Op(Opcode::POP).Op(Opcode::FLAGGOTO).U32(15);
  SetInt(b, gB, 1).Op(Opcode::RET);
  p.Main(b);
  return p;
}

TEST(JoinedComparison, SetsTheFlagBothWays) {
  for (bool real : {false, true}) {
    for (int32_t a : {0, 5}) {
      const Program p = IfZero(a, real);
      const RunEnd joined = RunProgram(p, false, kDefaultMaxStackBytes);
      EXPECT_EQ(joined, RunProgram(p, true, kDefaultMaxStackBytes)) << a;
      EXPECT_EQ(joined.B, a == 0 || real ? "1" : "0") << "A = " << a;
      for (uint64_t bound = 0; bound <= 64; bound += 8)
        EXPECT_EQ(RunProgram(p, false, bound), RunProgram(p, true, bound)) << bound;
    }
  }
}

// if <x> < <y> then B := 1 with the comparison's Boolean in a temporary and the jump right
// after it: variables and an Integer constant take a short path, which must end as the
// general rules do for every kind it declines (a Double, a String that cannot compare).
//   A := 2; D := 2.5; PUSHTYPE U8; COMPARE t := <x> < <y>; COND_NOT_GOTO t past B := 1;
//   B := 1; POP; RET
Program LessThen(uint32_t x, bool constant) {
  Program p;
  Bytes b;
  SetInt(b, gA, 2).Op(Opcode::ASSIGN).Var(gD);
  CDbl(b, 2.5).Op(Opcode::PUSHTYPE).U32(tU8);
  b.Op(Opcode::COMPARE).U8(static_cast<uint8_t>(CompareOp::Less)).Var(kLocal + 1).Var(x);
  if (constant)
    CS32(b, 3);
  else
    b.Var(gA);
  b.Op(Opcode::COND_NOT_GOTO).U32(15).Var(kLocal + 1);
  SetInt(b, gB, 1).Op(Opcode::POP).Op(Opcode::RET);
  p.Main(b);
  return p;
}

TEST(JoinedComparison, JumpsAsTheGeneralRulesDo) {
  const struct {
    uint32_t X;
    bool Constant;
    const char* B;
  } cases[] = {{gA, true, "1"},  {gA, false, "0"}, {gD, true, "1"},
               {gD, false, "0"}, {gS, true, "0"},  {gS, false, "0"}};
  for (const auto& c : cases) {
    const Program p = LessThen(c.X, c.Constant);
    const RunEnd joined = RunProgram(p, false, kDefaultMaxStackBytes);
    EXPECT_EQ(joined, RunProgram(p, true, kDefaultMaxStackBytes)) << c.X << " " << c.Constant;
    EXPECT_EQ(joined.B, c.B) << c.X << " " << c.Constant;
    EXPECT_EQ(joined.Ok, c.X != gS) << c.X << " " << c.Constant;
  }
}

// <dest> := (<src> * 3) <op> <by> in a temporary of kind <temp>, as the compiler writes it;
// the constants are Integers in an Integer temporary and Doubles in the others. The
// temporary, its arithmetic and the store may run as one step, and must then end exactly as
// the instructions one by one do, also where that step gives up (a division by zero, a
// result too large, a source that is no number, a variable of another kind). Positions as
// in an Integer temporary:
//   [0] A := 5; [15] D := 1.5; [34] PUSHTYPE <temp>; [39] t := <src>; [50] t := t * 3;
//   t := t <op> <by>; <dest> := t; POP; RET
Program ComputedStore(uint32_t temp, uint32_t src, CalcOp op, double by, uint32_t dest) {
  Program p;
  Bytes b;
  auto constant = [&](double v) -> Bytes& {
    return temp == tS32 ? CS32(b, static_cast<int32_t>(v)) : CDbl(b, v);
  };
  SetInt(b, gA, 5).Op(Opcode::ASSIGN).Var(gD);
  CDbl(b, 1.5).Op(Opcode::PUSHTYPE).U32(temp);
  b.Op(Opcode::ASSIGN).Var(kLocal + 1).Var(src);
  b.Op(Opcode::CALC).U8(static_cast<uint8_t>(CalcOp::Mul)).Var(kLocal + 1);
  constant(3);
  b.Op(Opcode::CALC).U8(static_cast<uint8_t>(op)).Var(kLocal + 1);
  constant(by);
  b.Op(Opcode::ASSIGN).Var(dest).Var(kLocal + 1).Op(Opcode::POP).Op(Opcode::RET);
  p.Main(b);
  return p;
}

TEST(ComputedStore, IntegerArithmeticEndsAsTheInstructionsOneByOne) {
  struct Case {
    CalcOp Op;
    int32_t By;
    const char* B;  // when it runs to its end
  } cases[] = {{CalcOp::Add, 1, "16"},
               {CalcOp::Div, 4, "3"},
               {CalcOp::Div, 0, "0"},
               {CalcOp::Mod, -1, "0"},
               {CalcOp::Shl, 33, "30"}};
  for (const Case& c : cases) {
    const Program p = ComputedStore(tS32, gA, c.Op, c.By, gB);
    const RunEnd joined = RunProgram(p, false, kDefaultMaxStackBytes);
    EXPECT_EQ(joined, RunProgram(p, true, kDefaultMaxStackBytes)) << c.By;
    EXPECT_EQ(joined.B, c.B) << c.By;
    if (c.By == 0) {
      EXPECT_EQ(joined.Error, TIFException::ErDivideByZero);
      EXPECT_EQ(joined.Position, 82u);  // the end of the failing CALC
    }
  }
}

TEST(ComputedStore, StackBoundIsMetWhereThePushWouldMeetIt) {
  const Program p = ComputedStore(tS32, gA, CalcOp::Add, 1, gB);
  int failed = 0;
  for (uint64_t bound = 0; bound <= 256; bound += 8) {
    const RunEnd joined = RunProgram(p, false, bound);
    EXPECT_EQ(joined, RunProgram(p, true, bound)) << bound;
    failed += joined.Error == TIFException::erOutOfStackRange && joined.Position == 39;
  }
  EXPECT_GT(failed, 0);  // some bound leaves no room for the temporary
}

TEST(ComputedStore, RealArithmeticEndsAsTheInstructionsOneByOne) {
  const struct {
    uint32_t Src;
    CalcOp Op;
    double By;
    bool OkInDouble, OkInExtended;  // an Extended holds 4.5 * 3 * 1e308, D then infinity
  } cases[] = {{gD, CalcOp::Add, 0.25, true, true},  {gA, CalcOp::Div, 4.0, true, true},
               {gD, CalcOp::Div, 0.0, false, false}, {gD, CalcOp::Mul, 1e308, false, true},
               {gS, CalcOp::Add, 1.0, false, false}, {gA, CalcOp::Sub, 0.5, true, true}};
  for (uint32_t temp : {tDouble, tExtended}) {
    for (const auto& c : cases) {
      const Program p = ComputedStore(temp, c.Src, c.Op, c.By, gD);
      const RunEnd joined = RunProgram(p, false, kDefaultMaxStackBytes);
      EXPECT_EQ(joined, RunProgram(p, true, kDefaultMaxStackBytes))
          << temp << " " << c.Src << " " << c.By;
      EXPECT_EQ(joined.Ok && joined.Error == TIFException::ErNoError,
                temp == tDouble ? c.OkInDouble : c.OkInExtended)
          << temp << " " << c.Src << " " << c.By << " " << joined.D;
    }
  }
  EXPECT_EQ(
      RunProgram(ComputedStore(tDouble, gD, CalcOp::Add, 0.25, gD), false, kDefaultMaxStackBytes).D,
      "4.75");
}

// The store into a variable of another kind than the temporary's: an Integer widened into
// an Int64 (sign and all) or turned into a Double, a real into an Integer variable (which
// fails), each ending with the temporary on the stack as the instructions one by one leave it.
TEST(ComputedStore, IntoAnotherKindEndsAsTheInstructionsOneByOne) {
  const struct {
    uint32_t Temp, Dest;
    double By;
    const char* D;
    const char* L;
  } cases[] = {{tS32, gL, -100, "1.5", "-85"},
               {tS32, gD, 1, "16", "0"},
               {tDouble, gB, 1, "1.5", "0"},
               {tExtended, gB, 1, "1.5", "0"},
               {tDouble, gL, 1, "1.5", "0"}};
  for (const auto& c : cases) {
    const Program p = ComputedStore(c.Temp, gA, CalcOp::Add, c.By, c.Dest);
    const RunEnd joined = RunProgram(p, false, kDefaultMaxStackBytes);
    EXPECT_EQ(joined, RunProgram(p, true, kDefaultMaxStackBytes)) << c.Temp << " " << c.Dest;
    EXPECT_EQ(joined.D, c.D) << c.Temp << " " << c.Dest;
    EXPECT_EQ(joined.L, c.L) << c.Temp << " " << c.Dest;
  }
}

// D := (A div <by>) * 2.5, as the compiler writes it: an Integer temporary computed and
// handed to a Double one. Both kinds in one step must end as the instructions one by one.
//   A := 5; PUSHTYPE Double; PUSHTYPE S32; t2 := A; t2 := t2 div <by>; t1 := t2; POP;
//   t1 := t1 * 2.5; D := t1; POP; RET
Program MixedStore(int32_t by) {
  Program p;
  Bytes b;
  SetInt(b, gA, 5).Op(Opcode::PUSHTYPE).U32(tDouble).Op(Opcode::PUSHTYPE).U32(tS32);
  b.Op(Opcode::ASSIGN).Var(kLocal + 2).Var(gA);
  CS32(b.Op(Opcode::CALC).U8(static_cast<uint8_t>(CalcOp::Div)).Var(kLocal + 2), by);
  b.Op(Opcode::ASSIGN).Var(kLocal + 1).Var(kLocal + 2).Op(Opcode::POP);
  CDbl(b.Op(Opcode::CALC).U8(static_cast<uint8_t>(CalcOp::Mul)).Var(kLocal + 1), 2.5);
  b.Op(Opcode::ASSIGN).Var(gD).Var(kLocal + 1).Op(Opcode::POP).Op(Opcode::RET);
  p.Main(b);
  return p;
}

TEST(ComputedStore, IntegerAndRealTemporariesEndAsTheInstructionsOneByOne) {
  for (int32_t by : {2, 0, -1}) {
    const RunEnd joined = RunProgram(MixedStore(by), false, kDefaultMaxStackBytes);
    EXPECT_EQ(joined, RunProgram(MixedStore(by), true, kDefaultMaxStackBytes)) << by;
    EXPECT_EQ(joined.D, by == 2 ? "5" : by == -1 ? "-12.5" : "0") << by;
  }
}

// A temporary that a chain reads before writing it starts at zero, as pushed, also where
// an earlier chain left another value behind.
//   A := 5; PUSHTYPE S32; t := A; t := t * 3; B := t; POP;
//   PUSHTYPE S32; t := t + 7; D := t; POP; RET
TEST(ComputedStore, TemporaryReadFirstStartsAtZero) {
  Program p;
  Bytes b;
  SetInt(b, gA, 5).Op(Opcode::PUSHTYPE).U32(tS32);
  b.Op(Opcode::ASSIGN).Var(kLocal + 1).Var(gA);
  CS32(b.Op(Opcode::CALC).U8(static_cast<uint8_t>(CalcOp::Mul)).Var(kLocal + 1), 3);
  b.Op(Opcode::ASSIGN).Var(gB).Var(kLocal + 1).Op(Opcode::POP).Op(Opcode::PUSHTYPE).U32(tS32);
  CS32(b.Op(Opcode::CALC).U8(static_cast<uint8_t>(CalcOp::Add)).Var(kLocal + 1), 7);
  b.Op(Opcode::ASSIGN).Var(gD).Var(kLocal + 1).Op(Opcode::POP).Op(Opcode::RET);
  p.Main(b);
  const RunEnd joined = RunProgram(p, false, kDefaultMaxStackBytes);
  EXPECT_EQ(joined, RunProgram(p, true, kDefaultMaxStackBytes));
  EXPECT_EQ(joined.B, "15");
  EXPECT_EQ(joined.D, "7");
}

// case <x> of 1: B := 10; 2: B := 20; 1: B := 30; 3: B := 40 else B := 99 end, as the
// compiler writes it, then L := the test's Boolean: the tests may run as one step, and must
// end as they do one by one: the first arm of an equal constant wins, the Boolean holds the
// last test's result, and a Double takes the tests one by one.
//   <x> := <value>; PUSHTYPE U8; per arm: COMPARE t := <x> = k; COND_NOT_GOTO t to the next
//   arm; B := b; GOTO end; then B := 99; end: L := t; POP; RET
Program CaseOf(uint32_t x, int32_t value) {
  const std::pair<int32_t, int32_t> arms[] = {{1, 10}, {2, 20}, {1, 30}, {3, 40}};
  constexpr uint32_t kArmBytes = 21 + 10 + 15 + 5, kElseBytes = 15;
  Program p;
  Bytes b;
  if (x == gD)
    CDbl(b.Op(Opcode::ASSIGN).Var(gD), value);
  else
    SetInt(b, x, value);
  b.Op(Opcode::PUSHTYPE).U32(tU8);
  for (size_t k = 0; k < std::size(arms); ++k) {
    b.Op(Opcode::COMPARE).U8(static_cast<uint8_t>(CompareOp::Equal)).Var(kLocal + 1).Var(x);
    CS32(b, arms[k].first).Op(Opcode::COND_NOT_GOTO).U32(20).Var(kLocal + 1);
    const auto rest = static_cast<uint32_t>(std::size(arms) - 1 - k);
    SetInt(b, gB, arms[k].second).Op(Opcode::GOTO).U32(rest * kArmBytes + kElseBytes);
  }
  SetInt(b, gB, 99).Op(Opcode::ASSIGN).Var(gL).Var(kLocal + 1);
  b.Op(Opcode::POP).Op(Opcode::RET);
  p.Main(b);
  return p;
}

TEST(JoinedCase, TakesTheArmTheTestsOneByOneTake) {
  const struct {
    uint32_t X;
    int32_t Value;
    const char* B;
    const char* L;
  } cases[] = {{gA, 1, "10", "1"}, {gA, 2, "20", "1"}, {gA, 3, "40", "1"},
               {gA, 7, "99", "0"}, {gD, 3, "40", "1"}, {gD, 5, "99", "0"}};
  for (const auto& c : cases) {
    const Program p = CaseOf(c.X, c.Value);
    const RunEnd joined = RunProgram(p, false, kDefaultMaxStackBytes);
    EXPECT_EQ(joined, RunProgram(p, true, kDefaultMaxStackBytes)) << c.X << " " << c.Value;
    EXPECT_EQ(joined.B, c.B) << c.X << " " << c.Value;
    EXPECT_EQ(joined.L, c.L) << c.X << " " << c.Value;
    EXPECT_TRUE(joined.Ok) << c.X << " " << c.Value;
  }
}

// POPs in a row after <pushes> temporaries: they pop in one step, and where one of them finds
// nothing left to pop, the fault is the one the instructions one by one report.
//   PUSHTYPE S32 (<pushes> times); POP; POP; POP; B := 1; RET
Program ThreePops(int pushes) {
  Program p;
  Bytes b;
  for (int i = 0; i < pushes; ++i)
    b.Op(Opcode::PUSHTYPE).U32(tS32);
  b.Op(Opcode::POP).Op(Opcode::POP).Op(Opcode::POP);
  SetInt(b, gB, 1).Op(Opcode::RET);
  p.Main(b);
  return p;
}

TEST(PopsInARow, EndAsTheInstructionsOneByOne) {
  for (int pushes : {4, 3, 2, 0}) {
    const RunEnd joined = RunProgram(ThreePops(pushes), false, kDefaultMaxStackBytes);
    EXPECT_EQ(joined, RunProgram(ThreePops(pushes), true, kDefaultMaxStackBytes)) << pushes;
    EXPECT_EQ(joined.B, pushes >= 3 ? "1" : "0") << pushes;
    if (pushes < 3) {
      // After the POP that failed: the PUSHTYPEs take 5 bytes each, each POP one.
      EXPECT_EQ(joined.Position, 5u * pushes + pushes + 1);
    }
  }
}

TEST(DebugInformation, IgnoredWhileNothingIsLoaded) {
  TPSDebugExec exec;
  exec.LoadDebugData(DebugInfo(1, 0));
  EXPECT_TRUE(exec.ProcNames().empty());
}

TEST(DebugInformation, UnknownRecordDiscardsEverything) {
  TPSDebugExec exec;
  uint32_t main, f;
  ASSERT_TRUE(exec.LoadContainer(TwoProcedures(main, f)));
  exec.LoadDebugData(DebugInfo(main, f) + "\x09");
  EXPECT_TRUE(exec.ProcNames().empty());
  EXPECT_EQ(exec.ProcDebugInfo(main), nullptr);
}

TEST(DebugInformation, TruncatedRecordKeepsWhatCameBefore) {
  TPSDebugExec exec;
  uint32_t main, f;
  ASSERT_TRUE(exec.LoadContainer(TwoProcedures(main, f)));
  std::string info = DebugInfo(main, f);
  exec.LoadDebugData(info.substr(0, info.size() - 3));
  EXPECT_EQ(exec.ProcNames().size(), 2u);
  ASSERT_NE(exec.ProcDebugInfo(main), nullptr);
  EXPECT_EQ(exec.ProcDebugInfo(f)->Positions.size(), 1u);
}

TEST(DebugInformation, NewContainerResetsTheDebugMode) {
  TPSDebugExec exec;
  exec.StepInto();
  uint32_t main, f;
  ASSERT_TRUE(exec.LoadContainer(TwoProcedures(main, f)));
  EXPECT_EQ(exec.DebugMode(), TDebugMode::dmRun);
}

}  // namespace
}  // namespace tarvo::executor::testing
