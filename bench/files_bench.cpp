// Listing large folder trees the way fileList does: the cost should grow as n log n, the
// sorting of each folder's entries.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "builtins/listing.h"

namespace {

namespace fs = std::filesystem;

// Files per folder in the listed trees, as in a large source tree.
constexpr int kFilesPerFolder = 1000;

// A tree of [files] empty files, half of them ".pas", in folders of kFilesPerFolder.
std::string makeTree(int files) {
  const fs::path root = fs::temp_directory_path() / ("tarvo-list-bench-" + std::to_string(files));
  if (fs::exists(root / "done")) return root.string();
  fs::remove_all(root);
  for (int i = 0; i < files; ++i) {
    const fs::path folder = root / ("d" + std::to_string(i / kFilesPerFolder));
    if (i % kFilesPerFolder == 0) fs::create_directories(folder);
    std::ofstream(folder / ("unit" + std::to_string(i) + (i % 2 ? ".pas" : ".txt")));
  }
  std::ofstream(root / "done");
  return root.string();
}

void BM_ListFiles(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const std::string root = makeTree(files);
  for (auto _ : state) {
    tarvo::builtins::TNameVector list;
    tarvo::builtins::ListFiles(root, list, "*.pas", true);
    benchmark::DoNotOptimize(list.Items.data());
  }
  state.SetComplexityN(files);
}
BENCHMARK(BM_ListFiles)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
