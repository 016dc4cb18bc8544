// The work tvRun does for a hello-world script after the process starts: a fresh host, the
// registration of the whole host library, compiling, loading and running.
#include <benchmark/benchmark.h>

#include "host/runtime.h"

namespace {

void BM_HostCompileAndRunHello(benchmark::State& state) {
  const std::vector<std::string> lines = {"program Hello;", "begin", "  WriteLn('Hello, world!');",
                                          "end."};
  for (auto _ : state) {
    tarvo::host::TfrmRuntime host;
    host.RunSource(lines);
    benchmark::DoNotOptimize(host.HasRun);
  }
}
BENCHMARK(BM_HostCompileAndRunHello);

}  // namespace
