// Memory stream writes in small pieces: the cost per byte must stay flat as the stream grows.
#include <benchmark/benchmark.h>

#include "engine/classlib/streams.h"

namespace {

void MemoryStreamSmallWrites(benchmark::State& state) {
  const auto total = state.range(0);
  const char piece[16] = "0123456789abcde";
  for (auto _ : state) {
    tarvo::classlib::TMemoryStream s;
    for (int64_t written = 0; written < total; written += sizeof piece)
      s.WriteBuffer(piece, sizeof piece);
    benchmark::DoNotOptimize(s.Memory());
  }
  state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(MemoryStreamSmallWrites)->RangeMultiplier(16)->Range(1 << 12, 1 << 24);

}  // namespace
