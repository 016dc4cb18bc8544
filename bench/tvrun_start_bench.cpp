// tvRun's start-up as a user meets it: the whole process, from exec to exit, for a script
// that only writes a line. What the process links and loads at start counts here, which the
// in-process start-up benchmark cannot see. The time is wall time: the child's work is not this
// process's CPU time.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/process.h"

namespace {

void BM_TvRunHelloProcess(benchmark::State& state) {
  const std::string script = std::string(TARVO_BENCH_DIR) + "/tvrun_start_hello.tarvo";
  std::ofstream(script) << "begin\n  WriteLn('Hello, world!');\nend.\n";
  tarvo::platform::TChildRequest request;
  request.Argv = {TARVO_TVRUN, script};
  request.Output = tarvo::platform::TChildOutput::Merged;
  for (auto _ : state) {
    const tarvo::platform::TChildResult r = tarvo::platform::RunChild(request);
    if (r.Status != 0) state.SkipWithError("tvRun failed");
    benchmark::DoNotOptimize(r.Out);
  }
}
BENCHMARK(BM_TvRunHelloProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
