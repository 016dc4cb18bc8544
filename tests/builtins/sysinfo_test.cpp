// Machine and user facts with the environment they read set by the test.
#include "builtins/sysinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarvo::builtins {
namespace {

namespace fs = std::filesystem;

// Points the variables that the routines read at a folder belonging to the running case, so that
// expected paths can be built from root_ and the real user's settings don't matter.
class SysInfo : public testing::Test {
 protected:
  void SetUp() override {
    // ctest runs each case as a process of its own, in parallel: each needs its own folder.
    root_ = fs::path(testing::TempDir()) /
            ("sysinfo_test_" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that ended before TearDown may have left files here, and these would be seen by the
    // next run.
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "tmp");
    // The home folder is named but not created by the fixture; the lookups are compared as text.
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    // With these two unset, the expected paths fall back to .local/share and .cache below HOME.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(SysInfo, UserFoldersFromUserDirsAndDefaults) {
  // The unnamed stream is destroyed at the end of this statement, which writes the file out before
  // the first lookup.
  std::ofstream(root_ / "config" / "user-dirs.dirs")
      << "# written by the test\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      << "XDG_MUSIC_DIR=\"/srv/music\"\n";
  const std::string home = (root_ / "home").string();
  // Desktop and My Music come from the file, with $HOME expanded in the first. Personal has no
  // entry there and falls back to Documents. An unknown or empty name gives just the delimiter.
  const std::pair<const char*, std::string> cases[] = {
      {"Desktop", home + "/Schreibtisch/"},
      {"desktop", home + "/Schreibtisch/"},
      {"My Music", "/srv/music/"},
      {"Personal", home + "/Documents/"},
      {"AppData", (root_ / "config").string() + "/"},
      {"Local AppData", home + "/.local/share/"},
      {"Cache", home + "/.cache/"},
      {"Fonts", home + "/.local/share/fonts/"},
      {"Startup", (root_ / "config").string() + "/autostart/"},
      {"No Such Folder", "/"},
      {"", "/"},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(ReturnSystemDir(name), expected) << name;
}

TEST_F(SysInfo, TempPathEndsWithDelimiter) {
  EXPECT_EQ(TempPathText(), (root_ / "tmp").string() + "/");
  // An empty TMPDIR is treated like a missing one, so the answer is /tmp/ and not a lone slash.
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(TempPathText(), "/tmp/");
}

TEST_F(SysInfo, MakeTempFileLeavesTheEmptyTmpFile) {
  const std::string first = MakeTempFile(".txt");
  const std::string second = MakeTempFile(".txt");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  const fs::path name(first);
  EXPECT_EQ(name.parent_path(), root_ / "tmp");
  EXPECT_EQ(name.extension(), ".txt");
  EXPECT_EQ(name.filename().string().front(), '~');
  EXPECT_LE(name.stem().string().size(), 5u);  // "~" and up to four hex digits
  EXPECT_FALSE(fs::exists(name));
  // The returned name carries the caller's extension, but the file left on disk has the same stem
  // with .tmp. The .txt name itself must still be free.
  const fs::path created = fs::path(first).replace_extension(".tmp");
  ASSERT_TRUE(fs::exists(created));
  EXPECT_EQ(fs::file_size(created), 0u);
}

TEST_F(SysInfo, MakeTempFileFailsInAMissingFolder) {
  // With no folder to create the file in, failure is reported as an empty name.
  setenv("TMPDIR", (root_ / "missing").c_str(), 1);
  EXPECT_EQ(MakeTempFile(".txt"), "");
}

}  // namespace
}  // namespace tarvo::builtins
