// What the database library adds to every compilation and every load: its declarations for
// the compiler (after the base and classes libraries it builds on) and its run-time classes.
#include <benchmark/benchmark.h>

#include <ctime>

#include "engine/classlib/imports.h"
#include "engine/compiler/compiler.h"

namespace {

using tarvo::compiler::TPSPascalCompiler;

// The machine is shared, so the figure is the CPU time of this thread, not wall time.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_CompileDatabaseLibrary(benchmark::State& state) {
  TPSPascalCompiler compiler;
  compiler.CompilerOptions = tarvo::compiler::icAllowNoEnd;
  double seconds = 0;
  compiler.OnUses = [&](TPSPascalCompiler& c, const std::string&) {
    tarvo::classlib::CompileBaseClasses(c);
    tarvo::classlib::CompileClassesLibrary(c, true);
    const double start = ThreadSeconds();
    tarvo::classlib::CompileDatabaseLibrary(c);
    seconds = ThreadSeconds() - start;
    return true;
  };
  for (auto _ : state) {
    compiler.Compile("");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_CompileDatabaseLibrary)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ExecDatabaseLibrary(benchmark::State& state) {
  for (auto _ : state) {
    tarvo::executor::TPSRuntimeClassImporter ri;
    tarvo::classlib::ExecBaseClasses(ri);
    tarvo::classlib::ExecDatabaseLibrary(ri);
    benchmark::DoNotOptimize(ri.FindClass("TSQLQUERY"));
  }
}
BENCHMARK(BM_ExecDatabaseLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace
