// The debug output routines and the lookup of built-in routines by name.
#include "builtins/debugroutines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "builtins/datetimetext.h"
#include "support/linefile.h"

namespace tarvo::builtins {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DebugFileText, EveryLineEndsWithTheLinuxLineBreak) {
  struct Case {
    std::string_view buffer;
    std::string_view file;
  } cases[] = {
      {"", ""},
      {"\na\nb", "\na\nb\n"},  // the buffer's leading line feed gives an empty first line
      {"a\r\nb\rc", "a\nb\nc\n"},
      {"a\n", "a\n"},
      {"\n\n", "\n\n"},
      {"a\r", "a\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DebugFileText(c.buffer), c.file) << c.buffer;
}

TEST(SaveDebugText, ReplacesTheFileThroughBackslashPaths) {
  fs::path dir = fs::temp_directory_path() / ("tarvo_debugsave_" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "sub" / "out.txt") << "old content that is longer";
  SaveDebugText((dir.string() + "\\sub\\out.txt"), "\na\nb");
  EXPECT_EQ(ReadFile(dir / "sub" / "out.txt"), "\na\nb\n");
  // A folder that does not exist is a file error for the script; nothing is left behind.
  EXPECT_THROW(SaveDebugText((dir / "none" / "x.txt").string(), "\nx"), support::EInOutError);
  EXPECT_FALSE(fs::exists(dir / "none"));
  fs::remove_all(dir);
}

TEST(FindBuiltin, FindsEveryDebugRoutineInAnyCase) {
  for (std::string_view name : {"debugWrite", "WRITELN", "debuglog", "DebugSave"}) {
    const TBuiltinRoutine* r = FindBuiltin(name);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_TRUE(r->Decl.starts_with("procedure ")) << name;
  }
  EXPECT_EQ(FindBuiltin("debugWrite")->Call, FindBuiltin("WriteLn")->Call);
  EXPECT_EQ(FindBuiltin("NoSuchRoutine"), nullptr);
}

TEST(DateTimeToText, MidnightShowsTheDateAlone) {
  // 45000 is 15 March 2023; half a day later is noon.
  std::string midnight = DateTimeToText(45000.0);
  std::string noon = DateTimeToText(45000.5);
  EXPECT_EQ(midnight.find(' '), std::string::npos) << midnight;
  EXPECT_TRUE(noon.starts_with(midnight + " ")) << noon;
  EXPECT_NE(noon.find("12"), std::string::npos) << noon;
}

}  // namespace
}  // namespace tarvo::builtins
