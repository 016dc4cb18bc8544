// The script host: run and check operations, message text, include files, constants and
// binding, seen through scripts written to a scratch folder.
#include "host/runtime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/debugoutput.h"

namespace tarvo::host {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh fixture object, so the host starts new every time, and the script files
// it reads live in a folder of that test alone.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDir = fs::current_path();
    // The process id and test name together keep tests that run at the same time in separate
    // processes out of each other's folder.
    dir = fs::temp_directory_path() /
          ("tarvo_host_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left; removing a folder that does
    // not exist is no error.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // Some tests move into the temporary folder; the next test must not start there.
    fs::current_path(savedDir);
    // Comes after the move back: if the current directory were deleted here, asking for it in the
    // next SetUp would throw.
    fs::remove_all(dir);
  }
  // [name] may contain subfolders, which are created first. Binary mode keeps line ends exactly as
  // given, and the temporary stream closes at the end of its statement, so the file is complete
  // before its path is returned.
  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  fs::path savedDir;
  fs::path dir;
  TfrmRuntime host;
};

// MessageText stays empty although the compiler did report something; the hint is found only
// through MessagesAsText, at column 5, where the name begins after "var ". In the debug text a
// line is preceded by its line break, hence "\nok".
TEST_F(RuntimeTest, SuccessfulRunLeavesNoMessagesEvenWithAHint) {
  std::string file = Write("hint.tarvo", "var Unused: Integer;\nbegin\n  WriteLn('ok');\nend.\n");
  host.RunFile(file);
  EXPECT_TRUE(host.HasRun);
  EXPECT_EQ(host.MessageText, "");
  ASSERT_GE(host.sysScript.MessageCount(), 1u);
  EXPECT_EQ(host.MessagesAsText(), "1|5| Variable 'UNUSED' never used | Hint\n");
  EXPECT_EQ(host.DebugText(), "\nok");
}

// The semicolon is missing at the end of row 2, but the error is placed at the token that shows
// it: row 3, column 3, the second WriteLn. HasRun is true even so; LastCompileOk tells the two
// outcomes apart.
TEST_F(RuntimeTest, FailedCompilationListsItsMessages) {
  std::string file = Write("bad.tarvo", "begin\n  WriteLn('a')\n  WriteLn('b');\nend.\n");
  host.RunFile(file);
  EXPECT_TRUE(host.HasRun);
  EXPECT_FALSE(host.LastCompileOk());
  EXPECT_EQ(host.MessageText, "3|3| Semicolon (';') expected | Error\n");
  EXPECT_EQ(host.DebugText(), "");
}

TEST_F(RuntimeTest, MissingFileRunsNothing) {
  // Puts a line in the buffer first, so the empty output below proves that it was cleared even
  // though no script ran.
  AppendDebugLine("left over");
  host.RunFile((dir / "absent.tarvo").string());
  EXPECT_EQ(host.MessageText, "FATAL ERROR, Missing Script File");
  EXPECT_FALSE(host.HasRun);
  EXPECT_EQ(DebugOutput(), "");
}

TEST_F(RuntimeTest, RunTimeErrorIsHeldWithItsStatement) {
  std::string file =
      Write("rt.tarvo", "var z: Integer;\nbegin\n  WriteLn('a');\n  z := 5 div z;\nend.\n");
  host.RunFile(file);
  EXPECT_TRUE(host.HasRun);
  EXPECT_EQ(host.MessageText, "");  // a run-time error adds no message line of its own
  auto error = host.LastRunError();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->FileName, file);
  EXPECT_EQ(error->Row, 4u);
  // The position is the start of the statement "z := 5 div z", not that of the operator that
  // failed.
  EXPECT_EQ(error->Col, 3u);
  EXPECT_EQ(error->Text, "divide by Zero");
}

TEST_F(RuntimeTest, IncludeIsReadFromTheMainFilesFolderAndLeavesTheCurrentDirectory) {
  Write("build/util.inc", "procedure Hello; begin WriteLn('from util'); end;\n");
  Write("build/lib/q.inc", "procedure Quoted; begin WriteLn('quoted'); end;\n");
  std::string file =
      Write("build/main.tarvo", "{$I util.inc}\n{$I \"lib\\q.inc\"}\nbegin Hello; Quoted; end.\n");
  host.RunFile(file);
  EXPECT_EQ(host.MessageText, "");
  EXPECT_EQ(host.DebugText(), "\nfrom util\nquoted");
  EXPECT_EQ(fs::current_path(), savedDir);
}

// Both folders hold a util.inc and the current directory is the one with the wrong file, so the
// printed text tells which was read.
TEST_F(RuntimeTest, IncludeOfARelativeMainFileIsReadBesideIt) {
  Write("util.inc", "procedure Hello; begin WriteLn('wrong folder'); end;\n");
  Write("build/util.inc", "procedure Hello; begin WriteLn('beside main'); end;\n");
  Write("build/main.tarvo", "{$I util.inc}\nbegin Hello; end.\n");
  fs::current_path(dir);
  host.RunFile("build/main.tarvo");
  EXPECT_EQ(host.DebugText(), "\nbeside main");
  // Compares the folders themselves, since the temporary path may go through a symbolic link and
  // then differ as text.
  EXPECT_TRUE(fs::equivalent(fs::current_path(), dir));
  // With no main file name the include comes from the current directory.
  host.sysScript.SetMainFileName("");
  host.RunSource({"{$I util.inc}", "begin Hello; end."});
  EXPECT_EQ(host.DebugText(), "\nwrong folder");
}

// Unlike a syntax error, which ends up in MessageText, this passes through RunFile to the caller,
// and HasRun stays false.
TEST_F(RuntimeTest, MissingIncludeLeavesTheOperationAsAnException) {
  std::string file = Write("main.tarvo", "{$I nowhere.inc}\nbegin end.\n");
  EXPECT_THROW(host.RunFile(file), compiler::EPSPreProcessor);
  EXPECT_FALSE(host.HasRun);
  EXPECT_EQ(host.MessageText, "");
}

TEST_F(RuntimeTest, ScriptNameConstantsFollowMainFileName) {
  const std::vector<std::string> lines = {
      "begin WriteLn('[' + scr_Filename + '][' + scr_Path + ']'); end."};
  host.RunSource(lines);
  EXPECT_EQ(host.DebugText(), "\n[][]");
  // Used purely as text: scr_Filename gives the whole name and scr_Path the part up to and
  // including the last backslash.
  host.sysScript.SetMainFileName("C:\\build\\main.tarvo");
  host.RunSource(lines);
  EXPECT_EQ(host.DebugText(), "\n[C:\\build\\main.tarvo][C:\\build\\]");
}

TEST_F(RuntimeTest, SelfAndApplicationAreBoundBeforeTheFirstStatement) {
  host.RunSource({"begin", "  if Assigned(Self) then WriteLn('self');",
                  "  if Assigned(Application) then WriteLn('application');", "end."});
  EXPECT_EQ(host.DebugText(), "\nself\napplication");
}

TEST_F(RuntimeTest, CheckSourceShowsOkOnlyForACorrectScript) {
  static std::vector<std::string> shown;
  // The list is static and outlives the test, so a repeat in the same process would otherwise
  // start with old entries.
  shown.clear();
  host.ShowMessage = [](std::string_view text) { shown.emplace_back(text); };
  host.CheckSource({"begin WriteLn('not run'); end."});
  EXPECT_EQ(shown, std::vector<std::string>{"Syntax Check, OK"});
  EXPECT_EQ(host.MessageText, "");
  EXPECT_EQ(host.DebugText(), "");
  EXPECT_FALSE(host.HasRun);
  host.CheckSource({"begin WriteLn(Nope); end."});
  // Still the one entry from the first check: a failed check reports through MessageText and shows
  // nothing.
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(host.MessageText, "1|15| Unknown identifier 'Nope' | Error\n");
}

// A script saved for running as a program starts with an interpreter line; the editor's text
// checks and runs as that file does, with every row where it was.
TEST_F(RuntimeTest, InterpreterLineIsBlankedForRunAndCheckOfSourceLines) {
  // The check of the good script succeeds, which is when a handler would be told; it must also
  // work with none set.
  host.ShowMessage = nullptr;
  const std::vector<std::string> good = {"#!/usr/bin/env tvRun", "begin", "  WriteLn('ran');",
                                         "end."};
  host.RunSource(good);
  EXPECT_EQ(host.MessageText, "");
  EXPECT_EQ(host.DebugText(), "\nran");
  host.CheckSource(good);
  EXPECT_EQ(host.MessageText, "");

  // The interpreter line still counts as row 1, so the unknown name is reported in row 3.
  const std::vector<std::string> bad = {"#!/usr/bin/env tvRun", "begin", "  WriteLn(Nope);",
                                        "end."};
  host.CheckSource(bad);
  EXPECT_EQ(host.MessageText, "3|11| Unknown identifier 'Nope' | Error\n");
  host.RunSource(bad);
  EXPECT_EQ(host.MessageText, "3|11| Unknown identifier 'Nope' | Error\n");
}

TEST_F(RuntimeTest, DebugRoutinesFillTheBufferAndSaveIt) {
  std::string target = (dir / "logs").string() + "\\debug.txt";
  fs::create_directories(dir / "logs");
  host.RunSource({"begin", "  debugWrite('a');", "  WriteLn('b');", "  debugLog('x');",
                  "  debugSave('" + target + "');", "end."});
  ASSERT_EQ(host.MessageText, "");
  const std::string text = host.DebugText();
  EXPECT_TRUE(text.starts_with("\na\nb\n")) << text;
  EXPECT_TRUE(text.ends_with(" : x")) << text;
  std::ifstream in(dir / "logs" / "debug.txt", std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first five characters of the text are "\na\nb\n", so substr(5) is the debugLog line with
  // whatever stands before " : x". The file is thus the whole buffer plus a final line break.
  EXPECT_EQ(saved, "\na\nb\n" + text.substr(5) + "\n");
}

TEST_F(RuntimeTest, DebugSaveIntoAMissingFolderIsARunTimeError) {
  host.RunSource({"begin", "  debugWrite('a');",
                  "  debugSave('" + (dir / "no" / "x.txt").string() + "');",
                  "  debugWrite('not reached');", "end."});
  auto error = host.LastRunError();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Row, 3u);
  // Output written before the failing statement is kept, and the statement after it does not run.
  EXPECT_EQ(host.DebugText(), "\na");
}

// Slash, backslash and colon all count as delimiters, whichever comes last: "a/b\c.tarvo" gives
// "a/b\" and "C:x.tarvo" gives "C:". Without one the folder is empty.
TEST(FolderPart, CutsAfterTheLastDelimiter) {
  struct Case {
    const char* name;
    const char* folder;
  } cases[] = {{"main.tarvo", ""},        {"scripts\\build.tarvo", "scripts\\"},
               {"/a/b/c.tarvo", "/a/b/"}, {"C:x.tarvo", "C:"},
               {"a/b\\c.tarvo", "a/b\\"}, {"", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(FolderPart(c.name), c.folder) << c.name;
}

// "\r\n" is one break, not two. An empty line in the middle is kept, but a line end at the very
// end adds no further line, and empty text gives no lines at all.
TEST(SplitLines, BreaksAtEveryKindOfLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace tarvo::host
