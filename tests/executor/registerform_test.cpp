// The register form: what small procedures translate to, rule by rule, what the translator
// refuses, and that every procedure of the script tests and the benchmarks translates to a
// form that agrees with its own frame map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "containerbuilder.h"
#include "engine/compiler/compiler.h"
#include "engine/executor/exec.h"
#include "engine/executor/procrec.h"
#include "engine/executor/registerform.h"

namespace tarvo::executor::testing {
namespace {

namespace fs = std::filesystem;

// Stands in for both printing routines. The tests here translate procedures but never run them, so
// it only has to exist for the program to load.
bool Ignore(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  return true;
}

// [source] compiled and loaded, with Print and WriteLn declared.
bool Load(TPSExec& exec, const std::string& source) {
  compiler::TPSPascalCompiler c;
  // The two declarations are made when the compiler asks for SYSTEM; any other unit name is
  // accepted without declaring anything.
  c.OnUses = [](compiler::TPSPascalCompiler& comp, const std::string& name) {
    if (name == "SYSTEM") {
      comp.DeclareFunction("procedure Print(s: String);");
      comp.DeclareFunction("procedure WriteLn(s: String);");
    }
    return true;
  };
  std::string container;
  // Each compiler message becomes a test failure with its row, so a broken script shows its cause
  // and not just a false result.
  if (!c.Compile(source) || !c.GetOutput(container)) {
    for (size_t i = 0; i < c.MsgCount(); ++i)
      ADD_FAILURE() << c.Msg(i).Row() << ": " << c.Msg(i).ShortText();
    return false;
  }
  exec.AddHostRoutine("PRINT", Ignore, nullptr, nullptr);
  exec.AddHostRoutine("WRITELN", Ignore, nullptr, nullptr);
  return exec.LoadContainer(container);
}

// Finds a script procedure by its public name, which is in upper case: Fib is looked up as "FIB".
// Gives kNoProc if there is none, and DumpOf passes that on unchecked, so a case must name a
// procedure its source really has.
uint32_t ProcNamed(const TPSExec& exec, std::string_view name) {
  for (uint32_t i = 0; i < exec.Procs().size(); ++i) {
    const TPSProcRec& p = *exec.Procs()[i];
    // The external check must come first: the cast is valid only for a procedure that has a body
    // in the script.
    if (!p.IsExternal() && static_cast<const TPSInternalProcRec&>(p).PublicName == name) return i;
  }
  return kNoProc;
}

// The dump of procedure [name] of [source], without its first line (the procedure's number).
std::string DumpOf(const std::string& source, std::string_view name, const RegRewrites& rw = {}) {
  TPSExec exec;
  if (!Load(exec, source)) return "<no program>";
  const RegisterForm form = TranslateToRegisters(exec, ProcNamed(exec, name), rw);
  // Refused forms pass through here too, so the verifier must return an empty text for them as
  // well.
  EXPECT_EQ(VerifyRegisterForm(form), "");
  const std::string dump = DumpRegisterForm(form);
  // Cuts after the first space found from offset 5 on, so the expected texts start with "frame" or
  // "refused" whatever number the procedure has. Without such a space, npos + 1 wraps to 0 and the
  // whole dump is returned.
  return dump.substr(dump.find(' ', 5) + 1);
}

struct Golden {
  const char* Rule;
  const char* Source;
  const char* Proc;
  const char* Form;
};

// Places: fN a frame slot (negative: parameters and the result reference), gN a global, ^ a
// Pointer followed; ":Kind" an operand whose kind differs from the instruction's.
const Golden kGolden[] = {
    {"copies folded into operations, the constant on either side",
     "var x, y, z: Integer;\n"
     "procedure P;\nbegin\n  x := 2 * y + z;\n  x := z + y * 2;\nend;\nbegin\nend.\n",
     "P",
     "frame 1\n"
     "   0 @0     arith.S32 g0 := 2 * g1\n"
     "   1 @27    arith.S32 g0 := g0 + g2\n"
     "   2 @39    move.S32 g0 := g2\n"
     "   3 @50    arith.S32 f1 := g1 * 2\n"
     "   4 @82    arith.S32 g0 := g0 + f1\n"
     "   5 @94    drop.S32 f1\n"
     "   6 @95    ret\n"},
    {"compare-and-branch on a parameter, constant first",
     "function Fib(n: Integer): Integer;\nbegin\n"
     "  if 2 > n then Result := n else Result := Fib(n - 2) + Fib(n - 1);\nend;\n"
     "begin\nend.\n",
     "FIB",
     "frame 3 params f-1 ref S32, f-2 S32\n"
     "   0 @0     branch.S32 if not 2 > f-2 -> 3\n"
     "   1 @39    move.S32 ^f-1 := f-2\n"
     "   2 @50    jump -> 16\n"
     "   3 @55    arith.S32 f1 := f-2 - 2\n"
     "   4 @87    ref f2 := @f-1\n"
     "   5 @93    call 1 args 2\n"
     "   6 @98    drop.Pointer f2\n"
     "   7 @99    drop.S32 f1\n"
     "   8 @100   init.S32 f1\n"
     "   9 @105   arith.S32 f2 := f-2 - 1\n"
     "  10 @137   ref f3 := @f1\n"
     "  11 @143   call 1 args 2\n"
     "  12 @148   drop.Pointer f3\n"
     "  13 @149   drop.S32 f2\n"
     "  14 @150   arith.S32 ^f-1 := ^f-1 + f1\n"
     "  15 @162   drop.S32 f1\n"
     "  16 @163   ret\n"},
    {"and, or and not of comparisons become short-circuit branches",
     "var a, b, c: Integer;\n"
     "procedure P;\nbegin\n  if (a < b) and not (c > 4) or (a = c) then a := 0;\nend;\n"
     "begin\nend.\n",
     "P",
     "frame 2\n"
     "   0 @0     branch.S32 if not g0 < g1 -> 2\n"
     "   1 @0     branch.S32 if not g2 > 4 -> 3\n"
     "   2 @0     branch.S32 if not g0 = g2 -> 4\n"
     "   3 @115   move.S32 g0 := 0\n"
     "   4 @130   ret\n"},
    {"Double parameters and results; Extended constants stay Extended",
     "function F(d: Double): Double;\nbegin\n  Result := 1.0 / (d * d) + d;\nend;\n"
     "begin\nend.\n",
     "F",
     "frame 2 params f-1 ref Double, f-2 Double\n"
     "   0 @0     move.Extended f1 := 1\n"
     "   1 @26    arith.Double f2 := f-2 * f-2\n"
     "   2 @54    arith.Extended f1 := f1 / f2:Double\n"
     "   3 @66    drop.Double f2\n"
     "   4 @67    arith.Extended ^f-1:Double := f1 + f-2:Double\n"
     "   5 @91    ret\n"},
    {"texts: comparison, concatenation, index and length",
     "var s, t: String; c: Char; n: Integer;\n"
     "procedure P;\nbegin\n  if s = 'abc' then s := s + t;\n  c := s[2];\n"
     "  n := Length(s);\nend;\nbegin\nend.\n",
     "P",
     "frame 3\n"
     "   0 @0     branch.String if not g0 = 'abc' -> 2\n"
     "   1 @42    arith.String g0 := g0 + g1\n"
     "   2 @54    move.S32 f1 := 2\n"
     "   3 @74    init.Pointer f2\n"
     "   4 @79    ref f2 := @g0\n"
     "   5 @90    ref f3 := @g2\n"
     "   6 @96    call 2 host\n"
     "   7 @101   drop.Pointer f3\n"
     "   8 @102   drop.Pointer f2\n"
     "   9 @103   drop.S32 f1\n"
     "  10 @104   init.String f1\n"
     "  11 @109   move.String f1 := g0\n"
     "  12 @120   ref f2 := @g3\n"
     "  13 @126   call 3 host\n"
     "  14 @131   drop.Pointer f2\n"
     "  15 @132   drop.String f1\n"
     "  16 @133   ret\n"},
    {"a var record: fields through the reference",
     "type TPoint = record X, Y: Integer; end;\n"
     "procedure Move(var p: TPoint; dx: Integer);\nbegin\n  p.X := p.X + dx;\n"
     "  p.Y := dx - p.Y;\nend;\nbegin\nend.\n",
     "MOVE",
     "frame 1 params f-1 ref Record, f-2 S32\n"
     "   0 @0     arith.S32 ^f-1.0 := ^f-1.0 + f-2\n"
     "   1 @16    arith.S32 ^f-1.1 := f-2 - ^f-1.1\n"
     "   2 @64    ret\n"},
    {"Int64 and Byte arithmetic keep their widths",
     "var h: Int64; b: Byte;\n"
     "procedure P(k: Integer);\nbegin\n  h := h * 31 + k;\n  b := b + 200;\nend;\n"
     "begin\nend.\n",
     "P",
     "frame 0 params f-1 S32\n"
     "   0 @0     arith.S64 g0 := g0 * 31:S32\n"
     "   1 @16    arith.S64 g0 := g0 + f-1:S32\n"
     "   2 @28    arith.U8 g1 := g1 + 200:S32\n"
     "   3 @44    ret\n"},
    {"a try block is refused",
     "var n: Integer;\n"
     "procedure P;\nbegin\n  try n := 1; finally n := 2; end;\nend;\nbegin\nend.\n",
     "P", "refused at 0: a try block\n"},
};

TEST(RegisterForm, TranslatesEachRule) {
  for (const Golden& g : kGolden)
    EXPECT_EQ(DumpOf(g.Source, g.Proc), g.Form) << g.Rule;
}

// Each rewrite, switched off, leaves the instructions it joins apart.
TEST(RegisterForm, EachRewriteCanBeSwitchedOff) {
  // Written so that each rewrite has something to join: "x := a - x" serves operand folding, store
  // forwarding and the dropped initialisation, the "or" of two comparisons serves
  // short-circuiting, and "a > b" serves the branch on a comparison.
  const std::string source =
      "var a, b: Integer;\n"
      "procedure P(var x: Integer);\nbegin\n  x := a - x;\n  if (a < b) or (b = 1) then a := 0;\n"
      "  if a > b then b := 0;\nend;\nbegin\nend.\n";
  struct Case {
    // A pointer to the member of RegRewrites that this case turns off, so that one loop serves all
    // the switches.
    bool RegRewrites::*Switch;
    const char* Joined;  // in the dump only while the rewrite is on
    const char* Apart;   // in the dump only while it is off
  } const cases[] = {
      {&RegRewrites::FoldOperands, ":= g0 - ^f-1\n", "move.S32 f1 := g0\n"},
      {&RegRewrites::ForwardStores, "^f-1 := g0 - ^f-1\n", "move.S32 ^f-1 := f1\n"},
      {&RegRewrites::SkipDeadInits, "@0     arith", "init.S32 f1\n"},
      {&RegRewrites::ShortCircuit, "branch.S32 if g0 < g1", "arith.U8 f1 := f1 OR f2"},
      {&RegRewrites::BranchOnCompare, "branch.S32 if not g0 > g1", "compare.S32 f1:U8 := g0 > g1"},
  };
  // The default RegRewrites is taken to have every rewrite on; this one dump is the reference for
  // all cases.
  const std::string all = DumpOf(source, "P");
  for (const Case& c : cases) {
    // A fresh set for each case keeps the other rewrites on, so a difference in the dump comes
    // from one switch alone.
    RegRewrites rw;
    rw.*c.Switch = false;
    const std::string apart = DumpOf(source, "P", rw);
    // Each text is checked in both dumps. With ForwardStores off, for example, the difference goes
    // to f1 first and "move.S32 ^f-1 := f1" must appear; with it on, that move must be gone. A
    // text that occurred in both dumps would fail the case.
    EXPECT_NE(all.find(c.Joined), std::string::npos) << c.Joined << "\n" << all;
    EXPECT_EQ(all.find(c.Apart), std::string::npos) << c.Apart << "\n" << all;
    EXPECT_EQ(apart.find(c.Joined), std::string::npos) << c.Joined << "\n" << apart;
    EXPECT_NE(apart.find(c.Apart), std::string::npos) << c.Apart << "\n" << apart;
  }
}

// Code the compiler never writes: paths that join with other depths or slot types.
TEST(RegisterForm, RefusesPathsThatDisagreeWhereTheyJoin) {
  // Variable operands carry frame slots with a bias added; this one names slot 1, the value pushed
  // by the first instruction.
  const uint32_t slot1 = kFrameSlotBias + 1;
  struct Case {
    const char* Why;
    Bytes Code;
    // Byte offset in Code at which the translator must give up: the instruction where the two
    // paths meet.
    uint32_t At;
  };
  std::vector<Case> cases;
  {
    ContainerBuilder b;
    const uint32_t s32 = b.Type(6);
    (void)s32;
  }
  // Type 0: U8, 1: S32, 2: Double.
  Bytes depth;
  depth.Op(Opcode::PUSHTYPE).U32(1);              // 0
  // Jumps count from the end of the instruction: this one spans 5 to 15, so an offset of 5 leads
  // to 20. The taken path arrives there with one slot, the other with two.
  depth.Op(Opcode::COND_GOTO).S32(5).Var(slot1);  // 5, to 20
  depth.Op(Opcode::PUSHTYPE).U32(1);              // 15
  depth.Op(Opcode::RET);                          // 20
  cases.push_back({"depths disagree where paths join", depth, 20});
  Bytes types;
  types.Op(Opcode::PUSHTYPE).U32(0);               // 0
  // Here both paths reach 30 with two slots, so only the types differ: falling through pushes type
  // 1 at 15 and jumps from 25 by 5, while the taken path lands on 25 and pushes type 2.
  types.Op(Opcode::COND_GOTO).S32(10).Var(slot1);  // 5, to 25
  types.Op(Opcode::PUSHTYPE).U32(1);               // 15
  types.Op(Opcode::GOTO).S32(5);                   // 20, to 30
  types.Op(Opcode::PUSHTYPE).U32(2);               // 25
  types.Op(Opcode::RET);                           // 30
  cases.push_back({"types disagree where paths join", types, 30});
  for (const Case& c : cases) {
    ContainerBuilder b;
    // The order of these three calls gives the type numbers that the PUSHTYPE operands above refer
    // to.
    b.Type(1);
    b.Type(6);
    b.Type(8);
    const uint32_t proc = b.Internal(c.Code.Str(), std::pair<std::string, std::string>{"P", "-1"});
    TPSExec exec;
    // The load has to succeed, which shows that the translator itself finds the disagreement and
    // does not rely on the loader for it.
    ASSERT_TRUE(exec.LoadContainer(b.Finish()));
    const RegisterForm form = TranslateToRegisters(exec, proc);
    EXPECT_FALSE(form.Accepted);
    EXPECT_EQ(form.Refusal, c.Why);
    EXPECT_EQ(form.RefusalPos, c.At) << c.Why;
  }
}

// Collects the scripts below the three directories. The iterator throws if a directory is missing,
// so a wrong path fails the test instead of quietly shrinking the set.
std::vector<fs::path> Programs() {
  std::vector<fs::path> files;
  for (const fs::path& dir :
       {fs::path(TARVO_TEST_DATA) / "scripts", fs::path(TARVO_TEST_DATA) / "../../bench/kernels",
        fs::path(TARVO_TEST_DATA) / "../../bench/ordinary"})
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.path().extension() == ".tarvo") files.push_back(entry.path());
  // Directory iteration has no fixed order; sorting makes failures come in the same order on each
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

// Every procedure of the script tests and the benchmarks translates, and agrees with its own
// frame map; only try blocks are refused so far.
TEST(RegisterForm, TranslatesTheScriptTestsAndBenchmarks) {
  size_t procs = 0, accepted = 0;
  for (const fs::path& file : Programs()) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TPSExec exec;
    ASSERT_TRUE(Load(exec, text)) << file;
    // External procedures are skipped but still counted by n, since the translator takes an index
    // into the full procedure list.
    for (uint32_t n = 0; n < exec.Procs().size(); ++n) {
      if (exec.Procs()[n]->IsExternal()) continue;
      ++procs;
      const RegisterForm form = TranslateToRegisters(exec, n);
      if (!form.Accepted) {
        // Any other reason for a refusal fails the test, so a construct the translator stops
        // supporting is noticed here.
        EXPECT_EQ(form.Refusal, "a try block") << file << " procedure " << n;
        continue;
      }
      ++accepted;
      EXPECT_EQ(VerifyRegisterForm(form), "") << file << " procedure " << n;
      // A branch goes on to the next instruction when it is not taken, so as the last one it would
      // lead past the end of the form.
      EXPECT_NE(form.Insns.back().Op, RegOp::Branch) << file;
    }
  }
  // Keeps the test from passing by refusing nearly everything, and from passing with no programs
  // at all, since 0 is not greater than 0. Of 5 procedures, at least 3 must be accepted.
  EXPECT_GT(accepted, procs / 2);
}

}  // namespace
}  // namespace tarvo::executor::testing
