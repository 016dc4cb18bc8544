// Listing large folder trees the way fileList does, and loading and saving large texts through
// the string list: the cost of both should grow no faster than n log n.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "builtins/listing.h"
#include "engine/classlib/stringlist.h"

namespace {

namespace fs = std::filesystem;

// A build log's line: about 60 bytes.
constexpr std::string_view kLogLine =
    "C:\\Build\\Projects\\unit0042.pas(120,7) Hint: Local variable";
constexpr int64_t kMiB = 1024 * 1024;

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

// A text file of about [bytes] bytes in CR LF lines.
std::string makeText(int64_t bytes) {
  const fs::path path = fs::temp_directory_path() / ("tarvo-text-bench-" + std::to_string(bytes));
  std::ofstream out(path, std::ios::binary);
  for (int64_t written = 0; written < bytes; written += static_cast<int64_t>(kLogLine.size()) + 2)
    out << kLogLine << "\r\n";
  return path.string();
}

void BM_LoadSaveText(benchmark::State& state) {
  const int64_t bytes = state.range(0) * kMiB;
  const std::string path = makeText(bytes);
  const std::string copy = path + ".saved";
  for (auto _ : state) {
    tarvo::classlib::TStringList list;
    list.LoadFromFile(path);
    list.SaveToFile(copy);
  }
  fs::remove(path);
  fs::remove(copy);
  state.SetComplexityN(bytes);
  state.SetBytesProcessed(state.iterations() * bytes * 2);
}
BENCHMARK(BM_LoadSaveText)
    ->RangeMultiplier(10)
    ->Range(1, 100)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
