// Host registration cost: every compilation registers the whole host library again, so
// declaring 2,000 typical declaration strings must stay cheap.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/compiler/compiler.h"

namespace {

using tarvo::compiler::TPSPascalCompiler;

constexpr int kDeclarations = 2000;

// The machine is shared, so the figure is the CPU time of this thread, not wall time.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Declarations shaped like the built-in library's: strings, files, lists, numbers.
std::vector<std::string> MakeDeclarations() {
  static const char* kShapes[] = {
      "function strRoutine%d(const S, Old, New: String): String;",
      "procedure fileRoutine%d(Src, Dst: String; var Ok: Boolean);",
      "function listRoutine%d(var L: TVariantArray; Index: Integer): Variant;",
      "function dateRoutine%d(Year, Month, Day: Word): Double;",
      "procedure debugRoutine%d(const Msg: String);",
      "function pathRoutine%d(Path: String; Levels: Integer; Slash: Boolean): String;",
      "function numRoutine%d(Value: Int64; Digits: Byte): String;",
      "procedure waitRoutine%d;",
  };
  std::vector<std::string> out;
  for (int i = 0; i < kDeclarations; ++i) {
    char buf[160];
    std::snprintf(buf, sizeof buf, kShapes[i % 8], i);
    out.emplace_back(buf);
  }
  return out;
}

void BM_RegisterDeclarations(benchmark::State& state) {
  const std::vector<std::string> decls = MakeDeclarations();
  TPSPascalCompiler compiler;
  compiler.CompilerOptions = tarvo::compiler::icAllowNoEnd;
  double seconds = 0;
  compiler.OnUses = [&](TPSPascalCompiler& c, const std::string&) {
    double start = ThreadSeconds();
    for (const auto& d : decls)
      c.DeclareFunction(d);
    seconds = ThreadSeconds() - start;
    return true;
  };
  for (auto _ : state) {
    compiler.Compile("");
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * kDeclarations);
}
BENCHMARK(BM_RegisterDeclarations)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
