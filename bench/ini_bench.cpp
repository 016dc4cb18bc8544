// Loading a large INI file, changing one key and saving it: the cost of one script INI call.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/bigini.h"

namespace {

constexpr int kKeys = 100000;

// Writes [kKeys] keys spread over [sections] sections and returns the file's name.
std::string makeFile(int sections) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tarvo-ini-bench-" + std::to_string(sections) + ".ini"))
                               .string();
  std::ofstream out(path, std::ios::binary);
  const int perSection = kKeys / sections;
  for (int s = 0; s < sections; ++s) {
    out << "[Section" << s << "]\r\n";
    for (int k = 0; k < perSection; ++k)
      out << "Key" << k << "=C:\\Build\\Projects\\Item" << s * perSection + k << ".lpi\r\n";
    out << "\r\n";
  }
  return path;
}

// The key changed lies in the last section, at its end: the longest searches.
void BM_LoadUpdateSave(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  const std::string path = makeFile(sections);
  const std::string section = "Section" + std::to_string(sections - 1);
  const std::string key = "Key" + std::to_string(kKeys / sections - 1);
  int round = 0;
  for (auto _ : state) {
    tarvo::support::TBigIniFile ini(path);
    ini.WriteInteger(section, key, ++round);
    ini.UpdateFile();
  }
  std::filesystem::remove(path);
  state.counters["keys"] = kKeys;
}
BENCHMARK(BM_LoadUpdateSave)->Arg(1)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
