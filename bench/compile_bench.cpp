// Compile speed: a generated script of 100,000 lines with procedures, loops, expressions and
// string handling, compiled without host registrations.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/compiler/compiler.h"

namespace {

using tarvo::compiler::TPSPascalCompiler;

// Builds one large Pascal script before timing starts, then has a single compiler object compile
// it in each iteration. MakeScript joins numbered copies of the routine from MakeProcedure and
// hands back the line count it kept through its reference parameter. The lines/s figure rests on
// that count, not on this target, so a change to the routine's text must keep it at 20 lines or
// change the step in MakeScript with it.
constexpr int kTargetLines = 100000;

// One procedure of 20 lines; the script repeats it under new names.
std::string MakeProcedure(int n) {
  // The number goes only into the routine's name, which keeps the declarations distinct; the body
  // is the same in each copy.
  std::string i = std::to_string(n);
  return "function Work" + i +
         "(Count: Integer; const Name: String): String;\n"
         "var k, total: Integer; s: String;\n"
         "begin\n"
         "  total := 0;\n"
         "  s := '';\n"
         "  for k := 1 to Count do\n"
         "  begin\n"
         "    total := total + k * 2 - (k div 3);\n"
         "    if total mod 7 = 0 then\n"
         "      s := s + Name + IntToStr(k)\n"
         "    else\n"
         "      s := Copy(s, 1, 10);\n"
         "  end;\n"
         "  while total > 100 do\n"
         "    total := total - Length(s);\n"
         "  case total of\n"
         "    1..10: s := Uppercase(s);\n"
         "  end;\n"
         "  Result := s + '/' + IntToStr(total);\n"
         "end;\n";
}

std::string MakeScript(int& lines) {
  std::string script = "var Output: String;\n";
  lines = 1;
  int n = 0;
  // Three lines are held back for the main block. Whole routines are added, so the loop ends after
  // 5000 of them at 1 + 5000 * 20 = 100001 lines, and the total is 100004.
  while (lines < kTargetLines - 3) {
    script += MakeProcedure(n++);
    lines += 20;
  }
  script += "begin\n  Output := Work0(10, 'x');\nend.\n";
  lines += 3;
  return script;
}

void BM_CompileGeneratedScript(benchmark::State& state) {
  int lines = 0;
  const std::string script = MakeScript(lines);
  TPSPascalCompiler compiler;
  for (auto _ : state) {
    if (!compiler.Compile(script)) state.SkipWithError("the generated script did not compile");
  }
  // kIsRate divides by the elapsed time, so the value must be the lines of all iterations
  // together.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompileGeneratedScript)->Unit(benchmark::kMillisecond);

}  // namespace
