// Feeds arbitrary bytes to the container loader (with host routines and a special handler to
// bind against) and to the bytecode listing: each must load or refuse, never misbehave.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/executor/exec.h"
#include "engine/executor/listing.h"

namespace {

using namespace tarvo::executor;

bool Routine(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
  return true;
}

// Binds declarations whose text is long enough to look like a member reference.
bool ClassHandler(TPSExec&, TPSExternalProcRec& proc, void*) {
  if (proc.ProcDecl.size() < 8) return false;
  proc.ProcPtr = Routine;
  return true;
}

bool AttributeHandler(TPSExec&, std::string_view, const TPSRuntimeAttribute& attr) {
  return attr.ValueCount() < 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view container(reinterpret_cast<const char*>(data), size);
  TPSExec exec;
  exec.AddHostRoutine("F", Routine, nullptr, nullptr);
  exec.AddHostRoutine("WRITELN", Routine, nullptr, nullptr);
  exec.AddSpecialHandler("class", ClassHandler, nullptr);
  exec.AddAttributeHandler(AttributeHandler, "Tag");
  if (exec.LoadContainer(container)) {
    for (const auto& v : exec.ExportedVars())
      exec.VarByName(v.Name);
  }
  std::string text;
  ContainerToText(container, text);
  return 0;
}
