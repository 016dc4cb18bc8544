// Executor kernels: scripts compiled once, then run repeatedly, so the figures are the run
// loop's alone. The kernels are those the executor is compared on: recursive calls, integer
// loops, a sieve over a dynamic array, string building, sorting and float loops.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/compiler/compiler.h"
#include "engine/executor/exec.h"

namespace {

using tarvo::executor::TPSExec;

// Holds each kernel as Pascal text, which RunKernel turns into a container through Compile, loads
// into one executor and then runs repeatedly under the timer. The loaded program and the executor
// are shared by the iterations, so the globals are reset before each run. A new kernel needs its
// text and a capture line at the end.
constexpr const char* kFib = R"(
function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;
var r: Integer;
begin
  r := Fib(25);
end.)";

// In Pascal, + and xor have the same precedence, so the body computes (s + i) xor 3.
constexpr const char* kLoop = R"(
var i, s: Integer;
begin
  s := 0;
  for i := 1 to 3000000 do s := s + i xor 3;
end.)";

// The array has n + 1 elements so that index n is valid. The search takes a flag of 0 to mean "not
// crossed out", so a run must not see the flags of the run before.
constexpr const char* kSieve = R"(
var flags: array of Byte; i, j, n, count: Integer;
begin
  n := 200000;
  SetArrayLength(flags, n + 1);
  count := 0;
  for i := 2 to n do
    if flags[i] = 0 then
    begin
      count := count + 1;
      j := i + i;
      while j <= n do begin flags[j] := 1; j := j + i; end;
    end;
end.)";

constexpr const char* kStrings = R"(
var s: String; i: Integer;
begin
  s := '';
  for i := 1 to 100000 do s := s + IntToStr(i mod 10);
end.)";

// 7919 and 1000 share no factor, so the 800 values are distinct: 0, 919, 838 and so on. There is
// no early exit, so a run makes 799 + 798 + ... + 1 = 319600 comparisons.
constexpr const char* kSort = R"(
var a: array of Integer; i, j, t, n: Integer;
begin
  n := 800;
  SetArrayLength(a, n);
  for i := 0 to n - 1 do a[i] := (i * 7919) mod 1000;
  for i := 0 to n - 2 do
    for j := 0 to n - 2 - i do
      if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t; end;
end.)";

constexpr const char* kFloat = R"(
var x, y: Double; i: Integer;
begin
  x := 0; y := 1.000001;
  for i := 1 to 1000000 do x := x + y * 0.5;
end.)";

// Failure to compile and failure to deliver the output both come back as an empty string, which
// RunKernel checks before loading.
std::string Compile(const char* text) {
  tarvo::compiler::TPSPascalCompiler c;
  std::string out;
  if (!c.Compile(text) || !c.GetOutput(out)) return {};
  return out;
}

void RunKernel(benchmark::State& state, const char* text) {
  const std::string container = Compile(text);
  TPSExec exec;
  if (container.empty() || !exec.LoadContainer(container)) {
    state.SkipWithError("the kernel does not compile or load");
    return;
  }
  for (auto _ : state) {
    // This runs inside the timed loop, so the reset is part of the reported figure.
    exec.ResetGlobals();
    if (!exec.Run()) {
      state.SkipWithError("the kernel failed");
      return;
    }
  }
}

BENCHMARK_CAPTURE(RunKernel, Fib25, kFib)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunKernel, IntegerLoop, kLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunKernel, Sieve, kSieve)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunKernel, StringBuilding, kStrings)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunKernel, BubbleSort, kSort)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunKernel, FloatLoop, kFloat)->Unit(benchmark::kMillisecond);

}  // namespace
