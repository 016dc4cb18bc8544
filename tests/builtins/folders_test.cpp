// The tree routines dirCopy, dirSync and dirMaster, checked on whole trees before and after.
#include "builtins/folders.h"

#include <sys/stat.h>

#include "builtins/paths.h"
#include "host/debugoutput.h"
#include "tests/builtins/filetree.h"

namespace tarvo::builtins {
namespace {

using testing_files::ScratchFolder;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Builds small source and destination trees, runs one of the three tree routines and compares the
// complete result, so files or folders too many are noticed as well as missing ones. Time stamps
// set by hand decide which side counts as newer. Where content cannot tell whether a file was
// copied again, the inode number does.
class FolderTrees : public ScratchFolder {
 protected:
  // A file put in place of another has a different inode number even if content and time agree.
  // For a missing name the structure stays zeroed and the result is 0.
  ino_t Inode(const std::string& rel) const {
    struct stat st {};
    ::stat(At(rel).c_str(), &st);
    return st.st_ino;
  }
};

TEST_F(FolderTrees, CopyCreatesDestinationAndReplacesNewerFiles) {
  Write("src/a.txt", "new a");
  Write("src/sub/b.txt", "b");
  // Empty folders are treated by depth: "top", directly below the source, is made in the
  // destination, but "sub/deep/empty" is not, since no file lies in it.
  fs::create_directories(At("src/sub/deep/empty"));
  fs::create_directories(At("src/top"));
  SetTime("src/a.txt", 0);
  DirCopy(At("src"), At("dst/made"));
  EXPECT_EQ(Tree("dst"),
            (Names{"made/", "made/a.txt", "made/sub/", "made/sub/b.txt", "made/top/"}));
  EXPECT_EQ(Time("dst/made/a.txt"), Time("src/a.txt"));

  Write("dst/made/a.txt", "edited later");
  // The destination is now 1000 seconds newer and is still overwritten; DirCopy, unlike DirSync,
  // does not compare times.
  SetTime("dst/made/a.txt", 1000);
  DirCopy(At("src") + "\\", At("dst") + "\\made");
  EXPECT_EQ(Read("dst/made/a.txt"), "new a");
}

TEST_F(FolderTrees, CopyLogsFilesItCannotCopy) {
  Write("src/x.txt", "x");
  fs::create_directories(At("dst/x.txt"));
  host::DebugOutput().clear();
  DirCopy(At("src"), At("dst"));
  const std::string& log = host::DebugOutput();
  const std::string expected = " : Unable to copy file : " + At("src") + kPathDelim + "x.txt to " +
                               At("dst") + kPathDelim + "x.txt";
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
}

TEST_F(FolderTrees, SyncKeepsTheNewerFileOnBothSides) {
  Write("a/same.txt", "a same");
  Write("b/same.txt", "b same");
  Write("a/newer_in_a.txt", "from a");
  Write("b/newer_in_a.txt", "old b");
  Write("a/newer_in_b.txt", "old a");
  Write("b/newer_in_b.txt", "from b");
  Write("a/only_a/x.txt", "x");
  Write("b/only_b.txt", "y");
  Write("b/nested/only/z.txt", "z");
  SetTime("a/same.txt", 10);
  SetTime("b/same.txt", 11);  // same two-second step
  SetTime("a/newer_in_a.txt", 100);
  SetTime("b/newer_in_a.txt", 50);
  SetTime("a/newer_in_b.txt", 50);
  SetTime("b/newer_in_b.txt", 100);
  DirSync(At("a"), At("b"));

  EXPECT_EQ(Read("a/same.txt"), "a same");
  EXPECT_EQ(Read("b/same.txt"), "b same");
  EXPECT_EQ(Read("b/newer_in_a.txt"), "from a");
  EXPECT_EQ(Read("a/newer_in_b.txt"), "from b");
  EXPECT_EQ(Read("a/only_b.txt"), "y");
  EXPECT_EQ(Read("b/only_a/x.txt"), "x");
  // The way back makes no folders: a file whose folder only the destination has stays there.
  EXPECT_EQ(Tree("a"), (Names{"nested/", "newer_in_a.txt", "newer_in_b.txt", "only_a/",
                              "only_a/x.txt", "only_b.txt", "same.txt"}));

  // The numbers are taken after the first run. The second must find both sides level and replace
  // neither file.
  const ino_t before = Inode("b/newer_in_a.txt");
  const ino_t beforeBack = Inode("a/newer_in_b.txt");
  DirSync(At("a"), At("b"));
  EXPECT_EQ(Inode("b/newer_in_a.txt"), before);
  EXPECT_EQ(Inode("a/newer_in_b.txt"), beforeBack);
}

TEST_F(FolderTrees, MasterRemovesWhatOnlyTheSubmissiveHolds) {
  Write("m/keep.txt", "master");
  Write("m/sub/m.txt", "m");
  Write("m/back.txt", "old master");
  Write("s/back.txt", "newer in s");
  Write("s/extra.txt", "gone");
  Write("s/emptied/only.txt", "gone");
  Write("s/sub/extra.txt", "gone");
  fs::create_directories(At("s/sub/deep/empty"));
  fs::create_directories(At("m/level1/level2"));
  SetTime("m/back.txt", 0);
  SetTime("s/back.txt", 100);
  // The newer "back.txt" first travels from s to m, then whatever m lacks is removed from s.
  // "emptied" goes with its file, yet "sub/deep/empty" stays although m has no such folder:
  // removal of empty folders stops at the first level.
  DirMaster(At("m"), At("s"));

  // level1 is made by the first pass and, being empty, removed again by the second.
  EXPECT_EQ(Tree("s"),
            (Names{"back.txt", "keep.txt", "sub/", "sub/deep/", "sub/deep/empty/", "sub/m.txt"}));
  EXPECT_EQ(Read("m/back.txt"), "newer in s");
  EXPECT_EQ(Tree("m"),
            (Names{"back.txt", "keep.txt", "level1/", "level1/level2/", "sub/", "sub/m.txt"}));
}

TEST_F(FolderTrees, MasterKeepsTheSubmissiveRoot) {
  fs::create_directories(At("m"));
  Write("s/only.txt", "x");
  DirMaster(At("m"), At("s"));
  EXPECT_TRUE(fs::is_directory(At("s")));
  EXPECT_EQ(Tree("s"), Names{});
}

// Relative names, where the root's name comes again inside the tree.
TEST_F(FolderTrees, OnlyTheRootOfEachNameIsReplaced) {
  // Replacing each "left" in the path would give "right/only_right/right/x.txt"; only the leading
  // one may change.
  Write("left/only_left/left/x.txt", "x");
  fs::create_directories(At("right"));
  const fs::path old = fs::current_path();
  fs::current_path(root_);
  DirSync("left", "right");
  DirCopy("left", "copy");
  // The working directory is process-wide and must be restored before the scratch folder is
  // removed.
  fs::current_path(old);
  EXPECT_EQ(Tree("right"), (Names{"only_left/", "only_left/left/", "only_left/left/x.txt"}));
  EXPECT_EQ(Tree("copy"), (Names{"only_left/", "only_left/left/", "only_left/left/x.txt"}));
  EXPECT_EQ(Tree("left"), (Names{"only_left/", "only_left/left/", "only_left/left/x.txt"}));
}

TEST_F(FolderTrees, EmptyNamesDoNothing) {
  Write("a/x.txt", "x");
  for (auto routine : {DirCopy, DirSync, DirMaster}) {
    routine("", At("a"));
    routine(At("a"), "");
  }
  EXPECT_EQ(Tree(""), (Names{"a/", "a/x.txt"}));
}

}  // namespace
}  // namespace tarvo::builtins
