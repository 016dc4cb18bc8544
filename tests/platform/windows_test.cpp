// The Windows half of the platform layer where it does what only Windows does: programs
// started through one command line, files that other openers hold, short names and the
// system's folders. Runs in the Windows build (under Wine in CI).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/filecopy.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "platform/userfolders.h"
#include "tests/support/scratchdir.h"

namespace tarvo::platform {
namespace {

using support::test::ReadBytes;
using support::test::ScratchDir;
using support::test::WriteBytes;

TChildResult RunProgram(std::vector<std::string> argv, TChildOutput output, int timeoutMs = 0) {
  TChildRequest request;
  request.Argv = std::move(argv);
  request.Output = output;
  request.TimeoutMs = timeoutMs;
  return RunChild(request);
}

TEST(WindowsProcess, CommandLinesReachTheProgramAsSplit) {
  // cmd prints its command line after /c as it got it: the quoting RunChild wrote.
  const TChildResult r = RunProgram({"cmd", "/c", "echo", "two words", "say \"hi\"", "C:\\dir\\"},
                                    TChildOutput::Merged);
  ASSERT_EQ(r.StartError, 0);
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, "\"two words\" \"say \\\"hi\\\"\" C:\\dir\\\r\n");
}

TEST(WindowsProcess, StatusOutputAndTimeout) {
  EXPECT_EQ(RunProgram({"cmd", "/c", "exit 5"}, TChildOutput::Inherit).Status, 5);
  const TChildResult apart =
      RunProgram({"cmd", "/c", "echo out& echo err 1>&2"}, TChildOutput::Separate);
  EXPECT_EQ(apart.Out, "out\r\n");
  EXPECT_EQ(apart.Err, "err \r\n");
  // ping waits a second between its echoes: ten of them outlast the time given.
  EXPECT_EQ(RunProgram({"ping", "-n", "10", "127.0.0.1"}, TChildOutput::Merged, 300).Status,
            kChildTimedOut);
  EXPECT_EQ(RunProgram({"no-such-program-here"}, TChildOutput::Inherit).StartError, 2);
}

TEST(WindowsFiles, ReplacingCopyAndNoReplaceMove) {
  ScratchDir dir;
  WriteBytes(dir.File("a"), "new");
  WriteBytes(dir.File("b"), "old");
  ASSERT_TRUE(CopyFileReplacing(dir.File("a"), dir.File("b"), true));
  EXPECT_EQ(ReadBytes(dir.File("b")), "new");
  EXPECT_FALSE(MoveNoReplace(dir.File("a"), dir.File("b")));
  EXPECT_TRUE(MoveNoReplace(dir.File("a"), dir.File("c")));
  EXPECT_EQ(FileDosTime(dir.File("b")), FileDosTime(dir.File("c")));
  EXPECT_EQ(dir.Listing(), "b;c;");
}

TEST(WindowsFiles, ShortNamesAndFolders) {
  ScratchDir dir;
  WriteBytes(dir.File("a long file name.text"), "");
  const std::string shortName = ShortPathName(dir.File("a long file name.text"));
  EXPECT_FALSE(shortName.empty());
  EXPECT_EQ(ReadWholeFile(shortName), "");
  EXPECT_EQ(ShortPathName(dir.File("missing")), "");
  EXPECT_TRUE(IsFolder(SystemFolder()));
  EXPECT_TRUE(IsFolder(TempFolder()));
  EXPECT_NE(TempFolder().back(), '\\');
  EXPECT_TRUE(IsFolder(UserFolder("AppData")));
  EXPECT_EQ(UserFolder("no such folder"), "");
}

}  // namespace
}  // namespace tarvo::platform
