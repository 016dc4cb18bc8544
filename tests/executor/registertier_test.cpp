// The register tier takes the loops of a script over and ends its run where the byte decoder
// ends it, with the same error at the same position.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/compiler/compiler.h"
#include "engine/executor/exec.h"
#include "engine/executor/stack.h"

namespace tarvo::executor::testing {
namespace {

bool Collect(TPSExec&, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
  static_cast<std::vector<std::string>*>(proc.Extra1)
      ->push_back(std::string(stack.GetString(-1).view()));
  return true;
}

struct Outcome {
  std::vector<std::string> Printed;
  TIFException Error = TIFException::ErNoError;
  uint32_t Proc = 0, Pos = 0;
  uint64_t TierRuns = 0;
};

Outcome RunScript(const std::string& container, bool registers) {
  Outcome o;
  TPSExec exec;
  exec.UseRegisterForm = registers;
  exec.AddHostRoutine("PRINT", Collect, &o.Printed, nullptr);
  EXPECT_TRUE(exec.LoadContainer(container));
  exec.Run();
  o.Error = exec.PendingError();
  o.Proc = exec.ErrorProc();
  o.Pos = exec.ErrorPos();
  o.TierRuns = exec.RegisterTierRuns();
  return o;
}

TEST(RegisterTier, RunsLoopsAndStopsWhereTheByteDecoderStops) {
  std::ifstream file(std::string(TARVO_TEST_DATA) + "/scripts/tier/register_loops.tarvo");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  compiler::TPSPascalCompiler c;
  c.OnUses = [](compiler::TPSPascalCompiler& comp, const std::string& name) {
    if (name == "SYSTEM") comp.DeclareFunction("procedure Print(s: String);");
    return true;
  };
  std::string container;
  ASSERT_TRUE(c.Compile(text) && c.GetOutput(container));
  const Outcome off = RunScript(container, false);
  const Outcome on = RunScript(container, true);
  EXPECT_EQ(off.TierRuns, 0u);
  // The loops on Int64 and on the narrower widths run on the tier (those on Integers and
  // reals alone stay on the decoded form, and the one that joins texts has a step without a
  // handler); the last leaves it at the division by 0, which the byte decoder then reports.
  EXPECT_GE(on.TierRuns, 4u);
  EXPECT_EQ(on.Printed, off.Printed);
  EXPECT_EQ(off.Error, TIFException::ErDivideByZero);
  EXPECT_EQ(on.Error, off.Error);
  EXPECT_EQ(on.Proc, off.Proc);
  EXPECT_EQ(on.Pos, off.Pos);
}

}  // namespace
}  // namespace tarvo::executor::testing
