// A fresh folder per test for the files the support tests write, removed afterwards.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace tarvo::support::test {

// Gives a test its own folder under the system's temporary directory and deletes it with its
// contents when the object goes out of scope. Paths from File are plain strings, so what they name
// lasts only as long as the object.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device random;
    FPath =
        std::filesystem::temp_directory_path() / ("tarvo-support-test-" + std::to_string(random()));
    std::filesystem::create_directories(FPath);
  }
  ~ScratchDir() {
    // With an error_code, remove_all reports failure without a filesystem_error, which would end
    // the program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string File(const std::string& name) const { return (FPath / name).string(); }
  const std::filesystem::path& Path() const { return FPath; }

  // Names of everything in the folder, sorted, to see left-over temporary files.
  std::string Listing() const {
    std::string out;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(FPath))
      names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so tests could not compare the text without
    // sorting.
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
      out += n + ";";
    return out;
  }

 private:
  std::filesystem::path FPath;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tarvo::support::test
