// The file routines: replacing copies, time stamps, the log file, renaming and folder forcing.
#include "builtins/files.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "builtins/folders.h"
#include "engine/executor/errors.h"
#include "platform/folders.h"
#include "support/linefile.h"
#include "tests/builtins/filetree.h"

namespace tarvo::builtins {
namespace {

using testing_files::ScratchFolder;
namespace fs = std::filesystem;

// Runs the file routines on real files in a scratch folder that each test gets for itself. A
// typical test writes files, sets their times, calls one routine and then compares content, time
// stamps and the whole tree, so that leftover temporary files show up too. Failures are covered as
// well: some routines answer false, while others raise an exception.
class FileRoutines : public ScratchFolder {};

TEST_F(FileRoutines, CopyReplacesDestinationAndKeepsItsPermissions) {
  struct Case {
    bool preserveTime;
    bool expectSourceTime;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    Write("src.txt", "new content");
    SetTime("src.txt", 1);
    // Both files are written again for each case, so the second starts from old content. This
    // destination carries the present time, which differs from the fixed source time unless the
    // copy transfers it.
    Write("dst.txt", "old");
    fs::permissions(At("dst.txt"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(FileCopy(At("src.txt"), At("dst.txt"), c.preserveTime));
    EXPECT_EQ(Read("dst.txt"), "new content");
    EXPECT_EQ(Time("dst.txt") == Time("src.txt"), c.expectSourceTime) << c.preserveTime;
    EXPECT_EQ(fs::status(At("dst.txt")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
  }
  // An exact tree also shows that the copy left no temporary file behind.
  EXPECT_EQ(Tree(""), (std::vector<std::string>{"dst.txt", "src.txt"}));
}

TEST_F(FileRoutines, CopyAcceptsScriptDelimiters) {
  Write("a/src.txt", "x");
  ASSERT_TRUE(FileCopy(At("a") + "\\src.txt", At("a") + "\\dst.txt", false));
  EXPECT_EQ(Read("a/dst.txt"), "x");
}

// A copy that breaks off (here at the file size limit) must leave the old file in place.
TEST_F(FileRoutines, FailedCopyLeavesOldDestinationWhole) {
  Write("big.bin", std::string(200000, 'b'));
  Write("dst.bin", "old destination");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the write fail with an error that the copy can report.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Lowering the soft limit alone allows it to be raised again afterwards. At 100000 bytes the
  // 200000-byte copy breaks off partway.
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool copied = FileCopy(At("big.bin"), At("dst.bin"), true);
  // Limit and signal handler belong to the whole process, so both go back before anything is
  // checked or written again.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(copied);
  EXPECT_EQ(Read("dst.bin"), "old destination");
  EXPECT_EQ(Tree(""), (std::vector<std::string>{"big.bin", "dst.bin"}));
}

TEST_F(FileRoutines, CopyFailuresCreateNothing) {
  fs::create_directories(At("folder"));
  Write("file.txt", "f");
  struct Case {
    const char* from;
    const char* to;
  };
  // The cases are a missing source, a folder as source, a folder as destination and a destination
  // in a missing folder.
  for (const Case c : {Case{"missing.txt", "out1.txt"}, Case{"folder", "out2.txt"},
                       Case{"file.txt", "folder"}, Case{"file.txt", "nofolder/out3.txt"}}) {
    EXPECT_FALSE(FileCopy(At(c.from), At(c.to), true)) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(Tree(""), (std::vector<std::string>{"file.txt", "folder/"}));
}

TEST_F(FileRoutines, CopyOntoItselfKeepsTheContent) {
  Write("same.txt", "keep me");
  EXPECT_TRUE(FileCopy(At("same.txt"), At("same.txt"), true));
  EXPECT_EQ(Read("same.txt"), "keep me");
}

TEST_F(FileRoutines, FileExistsOnlyForFiles) {
  Write("f.txt", "");
  fs::create_directories(At("d"));
  EXPECT_TRUE(FileExistsText(At("f.txt")));
  EXPECT_FALSE(FileExistsText(At("d")));
  EXPECT_FALSE(FileExistsText(At("missing")));
  EXPECT_FALSE(FileExistsText(""));
}

// The date and time is the locale's text, so the lines are checked around it.
TEST_F(FileRoutines, LogAppendsOneLineAndLeavesTheOthers) {
  FileLog(At("new.log"), "first");
  const std::string created = Read("new.log");
  ASSERT_GE(created.size(), 10u);
  EXPECT_EQ(created.substr(created.size() - 9), " - first\n");
  EXPECT_EQ(created.find('\n'), created.size() - 1);

  Write("old.log", "a\nb\rc");
  FileLog(At("old.log"), "entry");
  const std::string appended = Read("old.log");
  // The old lines stay as they were; the last one gets its line end.
  EXPECT_EQ(appended.substr(0, 6), "a\nb\rc\n");
  EXPECT_EQ(appended.substr(appended.size() - 9), " - entry\n");
}

// Two processes logging into one file at once: every line of both arrives, each whole.
TEST_F(FileRoutines, LogLinesOfTwoProcessesAllArrive) {
  constexpr int kLines = 300;
  const std::string log = At("both.log");
  auto write = [&](const char* who) {
    for (int i = 0; i < kLines; ++i)
      FileLog(log, who + std::to_string(i));
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    write("child ");
    ::_exit(0);
  }
  write("parent ");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::istringstream lines(Read("both.log"));
  int parent = 0, other = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(line.ends_with("\r")) << line;
    if (line.find(" - parent ") != std::string::npos) ++parent;
    if (line.find(" - child ") != std::string::npos) ++other;
  }
  EXPECT_EQ(parent, kLines);
  EXPECT_EQ(other, kLines);
}

TEST_F(FileRoutines, LogIntoMissingFolderRaises) {
  EXPECT_THROW(FileLog(At("none/x.log"), "e"), support::EInOutError);
  EXPECT_FALSE(fs::exists(At("none")));
}

TEST_F(FileRoutines, RenameNeverReplaces) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  EXPECT_FALSE(platform::MoveNoReplace(At("a.txt"), At("b.txt")));
  EXPECT_EQ(Read("b.txt"), "b");
  EXPECT_TRUE(platform::MoveNoReplace(At("a.txt"), At("c.txt")));
  EXPECT_EQ(Tree(""), (std::vector<std::string>{"b.txt", "c.txt"}));
}

TEST_F(FileRoutines, ForceFolders) {
  Write("file", "");
  EXPECT_TRUE(ForceFolders(At("x") + "\\y\\z"));
  EXPECT_TRUE(fs::is_directory(At("x/y/z")));
  EXPECT_TRUE(ForceFolders(At("x/y")));
  EXPECT_FALSE(ForceFolders(At("file/sub")));
  try {
    // An empty name raises an exception, unlike the path below a file above, which just returns
    // false.
    ForceFolders("");
    ADD_FAILURE() << "no error for an empty name";
  } catch (const executor::Exception& e) {
    EXPECT_STREQ(e.what(), "Cannot create empty directory");
  }
}

TEST_F(FileRoutines, TwoSecondTimesOrderFiles) {
  struct Case {
    double a, b;
    int order;  // sign of time(b) - time(a)
  };
  // Times count in two-second steps from an even second: 0 and 1.9 share a step, while 1.9 and 2.1
  // fall on either side of a boundary although only 0.2 apart. The 400 days reach into the next
  // year, so the order must hold across years.
  for (const Case c : {Case{0, 1.9, 0}, Case{0, 2, 1}, Case{1.9, 2.1, 1}, Case{4, 0, -1},
                       Case{0, 86400 * 400, 1}}) {
    Write("a", "");
    Write("b", "");
    SetTime("a", c.a);
    SetTime("b", c.b);
    const int64_t ta = platform::FileDosTime(At("a"));
    const int64_t tb = platform::FileDosTime(At("b"));
    EXPECT_EQ((tb > ta) - (tb < ta), c.order) << c.a << " " << c.b;
  }
  EXPECT_EQ(platform::FileDosTime(At("missing")), -1);
}

TEST_F(FileRoutines, VersionOfFileWithoutResourceIsZero) {
  Write("plain.exe", "not an executable");
  EXPECT_EQ(FileExeVersion(At("plain.exe")), "0.0.0.0");
  EXPECT_EQ(FileExeVersion(At("missing.exe")), "0.0.0.0");
}

}  // namespace
}  // namespace tarvo::builtins
