// Sorting and searching string lists of up to a million lines: the times should grow as
// n log n for Sort, for loading text into a sorted list and for listDelDuplicates, and as
// log n per Find.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "builtins/lists.h"
#include "engine/classlib/stringlist.h"

namespace tarvo::classlib {
namespace {

// Lines like those of file listings: a shared prefix, mixed case and a random tail.
void FillRandom(TStringList& list, int64_t n) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<uint32_t> pick;
  list.BeginUpdate();
  for (int64_t i = 0; i < n; ++i)
    list.Add("Build/Output/File_" + std::to_string(pick(random)) + (i % 2 ? ".O" : ".o"));
  list.EndUpdate();
}

void BM_Sort(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TStringList list;
    FillRandom(list, state.range(0));
    state.ResumeTiming();
    list.Sort();
    benchmark::DoNotOptimize(list.Strings(0).data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Sort)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_Find(benchmark::State& state) {
  TStringList list;
  FillRandom(list, state.range(0));
  list.SetSorted(true);
  int32_t probe = 0;
  for (auto _ : state) {
    int32_t index = 0;
    const std::string& wanted = list.Strings(probe);
    benchmark::DoNotOptimize(list.Find(wanted, index));
    probe = (probe + 7919) % list.Count();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Find)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oLogN);

void BM_IndexOfSorted(benchmark::State& state) {
  TStringList list;
  FillRandom(list, state.range(0));
  list.SetSorted(true);
  for (auto _ : state)
    benchmark::DoNotOptimize(list.IndexOf("Build/Output/File_missing.o"));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IndexOfSorted)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Complexity(benchmark::oLogN);

// Loading text into a sorted list, as LoadFromFile does.
void BM_SortedText(benchmark::State& state) {
  TStringList source;
  FillRandom(source, state.range(0));
  const std::string text = source.GetText();
  for (auto _ : state) {
    TStringList list;
    list.SetSorted(true);
    list.SetText(text);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortedText)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// Random lines with every fourth one a repeat of an earlier one.
void BM_DelDuplicates(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TStringList list;
    FillRandom(list, state.range(0) * 3 / 4);
    for (int32_t i = 0; list.Count() < state.range(0); i += 3)
      list.Add(list.Strings(i));
    state.ResumeTiming();
    builtins::ListDelDuplicates(list);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DelDuplicates)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
}  // namespace tarvo::classlib
