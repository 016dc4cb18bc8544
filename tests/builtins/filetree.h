// Test helpers for the file and folder routines: a scratch folder per test, files with given
// content and time, and a tree read back as sorted text.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarvo::testing_files {

namespace fs = std::filesystem;

// A scratch folder of the running test's own, removed afterwards; ctest runs cases in parallel.
class ScratchFolder : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(testing::TempDir()) / ("tarvo_" + std::string(info->test_suite_name()) + "_" +
                                            info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // [rel] below the scratch folder, as a script would name it.
  std::string At(const std::string& rel) const { return (root_ / rel).string(); }

  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }

  std::string Read(const std::string& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  // Sets the modification time to a fixed moment plus [seconds].
  void SetTime(const std::string& rel, double seconds) const {
    const auto offset = std::chrono::duration_cast<fs::file_time_type::duration>(
        std::chrono::duration<double>(seconds));
    fs::last_write_time(root_ / rel, Base() + offset);
  }

  fs::file_time_type Time(const std::string& rel) const { return fs::last_write_time(root_ / rel); }

  // Every entry below [rel], sorted, folders marked with a trailing "/".
  std::vector<std::string> Tree(const std::string& rel) const {
    std::vector<std::string> out;
    const fs::path base = root_ / rel;
    for (const auto& e : fs::recursive_directory_iterator(base)) {
      std::string name = fs::relative(e.path(), base).generic_string();
      out.push_back(e.is_directory() ? name + "/" : name);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // A fixed moment on an even second, so that +1 stays within one two-second step.
  static fs::file_time_type Base() {
    using namespace std::chrono;
    return file_clock::from_sys(sys_seconds{sys_days{year{2024} / 1 / 15}} + seconds{12 * 3600});
  }

  fs::path root_;
};

}  // namespace tarvo::testing_files
