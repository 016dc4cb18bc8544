// Compiles arbitrary text as a script and runs what compiles, within an instruction budget, a
// small stack bound and a limit on script memory, so every run ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/compiler/compiler.h"
#include "engine/executor/debugexec.h"
#include "engine/executor/scriptmemory.h"

namespace {

// Enough for every seed script to finish; an endless loop is stopped here.
constexpr int kInstructionBudget = 200000;
// Far below the fuzzer's memory bound, so a script that doubles a text or an array meets
// "Out Of Memory" instead of ending the fuzzing run.
constexpr uint64_t kScriptMemoryLimit = uint64_t{256} << 20;
int steps;

bool Print(tarvo::executor::TPSExec&, tarvo::executor::TPSExternalProcRec&,
           tarvo::executor::TPSStack&, tarvo::executor::TPSStack& stack) {
  (void)stack.GetString(-1);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvo;
  executor::SetScriptMemoryLimit(kScriptMemoryLimit);
  compiler::TPSPascalCompiler c;
  c.OnUses = [](compiler::TPSPascalCompiler& comp, const std::string& name) {
    if (name == "SYSTEM") comp.DeclareFunction("procedure Print(s: String);");
    return true;
  };
  std::string container, debug;
  if (!c.Compile(std::string(reinterpret_cast<const char*>(data), size)) || !c.GetOutput(container))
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
