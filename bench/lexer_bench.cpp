// Measures lexing and preprocessing speed on a generated script of about 10 MB.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/compiler/lexer.h"
#include "engine/compiler/preprocessor.h"

namespace {

using namespace tarvo::compiler;

// Times the parser's token loop and a full preprocessor run over the same generated text. Script
// builds that text on first use and both benchmarks then share it; they fetch it before their
// loops, so generation is not timed. The size is a lower bound, as MakeScript stops at the first
// whole group of statements that reaches it.
constexpr size_t kScriptSize = 10 * 1024 * 1024;

// A script of typical build-script statements, with varied names and literals.
std::string MakeScript() {
  std::string text = "program Generated;\nvar\n  total: Integer;\nbegin\n";
  for (int i = 0; text.size() < kScriptSize; ++i) {
    std::string n = std::to_string(i);
    text += "  { step " + n + " }\n";
    text += "  if fileExists('C:\\build\\out" + n + ".exe') then\n";
    // The remainder is written in decimal digits but follows $, Pascal's hexadecimal sign: i =
    // 5000 gives $904, which is 2308.
    text += "    total := total + $" + std::to_string(i % 4096) + " * " + n + " div 3;\n";
    text += "  debugWrite('Step ''" + n + "'' done'#13#10);  // progress\n";
    text += "  ratio" + n + " := 1.5e+3 / (total - 2.25);\n";
  }
  text += "end.\n";
  return text;
}

const std::string& Script() {
  static const std::string text = MakeScript();
  return text;
}

void BM_LexScript(benchmark::State& state) {
  const std::string& text = Script();
  TPSPascalParser parser;
  size_t tokens = 0;
  for (auto _ : state) {
    // LoadText has to leave the first token current, because the loop tests TokenKind before it
    // calls NextToken.
    for (parser.LoadText(text); parser.TokenKind() != tkEOF; parser.NextToken())
      ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LexScript)->Unit(benchmark::kMillisecond);

void BM_PreprocessScript(benchmark::State& state) {
  // X is defined just before the test, so the whole script lies in the active branch and has to be
  // carried to the output.
  const std::string text = "{$DEFINE X}{$IFDEF X}\n" + Script() + "{$ENDIF}";
  for (auto _ : state) {
    // A fresh preprocessor for each iteration keeps definitions and loaded text from carrying
    // over; its construction is timed too.
    TPSPreProcessor pp;
    pp.SetMainFileName("main");
    pp.SetMainFile(text);
    std::string out;
    pp.Run("main", out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PreprocessScript)->Unit(benchmark::kMillisecond);

}  // namespace
