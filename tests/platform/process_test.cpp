// Tests of process start with real programs: waiting, not waiting, arguments and failures.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/scratchdir.h"

namespace tarvo::platform {
namespace {

namespace fs = std::filesystem;
using support::test::ReadBytes;
using support::test::ScratchDir;
using support::test::WriteBytes;

// A shell script [name] in [dir] with [body], runnable by its path.
std::string Script(const ScratchDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.File(name);
  WriteBytes(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

std::string ThrownText(void (*run)(std::string_view, std::string_view, int),
                       std::string_view cmdline, std::string_view params) {
  try {
    run(cmdline, params, 3);
  } catch (const EProcessStart& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

TEST(ShellRunWait, ReturnsForAProgramThatExitsAtOnce) {
  EXPECT_NO_THROW(ShellRunWait("true", "", 0));
  EXPECT_NO_THROW(ShellRunWait("false", "", 2));
}

TEST(ShellRunWait, WaitsUntilTheProgramHasWrittenItsFile) {
  ScratchDir dir;
  const std::string out = dir.File("out");
  // The pause makes a run that does not wait find no file.
  const std::string writer = Script(dir, "writer", "sleep 0.3\nprintf done > \"$1\"\n");
  ShellRunWait(writer, out, 1);
  EXPECT_EQ(ReadBytes(out), "done");
}

TEST(ShellRunWait, PassesQuotedArgumentsExactlyAndNoShellSeesThem) {
  ScratchDir dir;
  const std::string out = dir.File("args");
  const std::string echo =
      Script(dir, "echo args", "out=$1\nshift\nprintf '%s|' \"$@\" > \"$out\"\n");
  ShellRunWait("\"" + echo + "\"",
               "\"" + out + R"(" "two words" plain "say \"hi\"" C:\dir\ "end\\" $(touch x);)", 3);
  EXPECT_EQ(ReadBytes(out), R"(two words|plain|say "hi"|C:\dir\|end\|$(touch|x);|)");
  EXPECT_FALSE(fs::exists(dir.File("x")));
}

TEST(ShellRun, MissingProgramRaisesTheCommandLineAndErrorNumber) {
  EXPECT_EQ(ThrownText(ShellRunWait, "/no/such/program", "a b"),
            "Failed to execute /no/such/program a b : 2");
  EXPECT_EQ(ThrownText(ShellRun, "no-such-program-here", ""),
            "Failed to execute no-such-program-here  : 2");
  EXPECT_EQ(ThrownText(ShellRunWait, "", ""), "Failed to execute   : 2");
}

TEST(ShellRun, ReturnsWhileTheProgramStillRuns) {
  ScratchDir dir;
  const std::string go = dir.File("go");
  const std::string out = dir.File("out");
  // The program waits for a file the test makes only after ShellRun has returned; a ShellRun
  // that waited would leave it to give up and say so.
  const std::string waiter = Script(dir, "waiter",
                                    "i=0\nwhile [ ! -e \"$1\" ] && [ $i -lt 200 ]; do sleep 0.05; "
                                    "i=$((i+1)); done\n"
                                    "if [ -e \"$1\" ]; then r=went; else r=gave-up; fi\n"
                                    "printf $r > \"$2.tmp\"; mv \"$2.tmp\" \"$2\"\n");
  ShellRun(waiter, go + " " + out, 0);
  WriteBytes(go, "");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ReadBytes(out), "went");
}

TEST(Sleep, WaitsAtLeastTheGivenTime) {
  const auto start = std::chrono::steady_clock::now();
  Sleep(-5);
  Sleep(0);
  Sleep(60);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

}  // namespace
}  // namespace tarvo::platform
