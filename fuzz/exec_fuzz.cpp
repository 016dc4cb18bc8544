// Compiles arbitrary text as a script and runs what compiles, within an instruction budget and
// a small stack bound, so every run ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/compiler/compiler.h"
#include "engine/executor/debugexec.h"

namespace {

// Enough for every seed script to finish; an endless loop is stopped here.
constexpr int kInstructionBudget = 200000;
int steps;

bool Print(tarvo::executor::TPSExec&, tarvo::executor::TPSExternalProcRec&,
           tarvo::executor::TPSStack&, tarvo::executor::TPSStack& stack) {
  (void)stack.GetString(-1);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvo;
  compiler::TPSPascalCompiler c;
  c.OnUses = [](compiler::TPSPascalCompiler& comp, const std::string& name) {
    if (name == "SYSTEM") comp.DeclareFunction("procedure Print(s: String);");
    return true;
  };
  std::string container, debug;
  if (!c.Compile(std::string(reinterpret_cast<const char*>(data), size)) ||
      !c.GetOutput(container))
    return 0;
  c.GetDebugOutput(debug);
  executor::TPSDebugExec exec;
  exec.AddHostRoutine("PRINT", Print, nullptr, nullptr);
  exec.SetMaxStackBytes(uint64_t{1} << 20);
  if (!exec.LoadContainer(container)) __builtin_trap();  // the compiler's output always loads
  exec.LoadDebugData(debug);
  steps = 0;
  exec.OnStep = [](executor::TPSExec& e) {
    if (++steps > kInstructionBudget) e.Stop();
  };
  exec.Run();
  exec.Stop();
  return 0;
}
