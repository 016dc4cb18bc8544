// Replacing a file's content keeps what the file is: a device or FIFO is written in place and
// never replaced (a FIFO without a reader is an error at once, not a wait), a file with other
// hard links is written in place so every name sees the new content, mode and owner carry
// over, and temporary files of dead processes are cleared away.
#include "platform/replacefile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/filecopy.h"

namespace tarvo::platform {
namespace {

namespace fs = std::filesystem;

class FileReplacement : public ::testing::Test {
 protected:
  void SetUp() override {
    fDir = fs::temp_directory_path() /
           ("tarvo-replace-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(fDir);
    fs::create_directories(fDir);
  }
  void TearDown() override { fs::remove_all(fDir); }

  std::string Path(const char* name) const { return (fDir / name).string(); }
  static void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Get(const std::string& path) {
    std::ostringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
  }
  static void Replace(const std::string& path, const std::string& text) {
    TFileReplacement r(path, ".tarvo-save-", 0666);
    r.Write(text.data(), text.size());
    r.Commit();
  }
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(fDir), {}));
  }

  fs::path fDir;
};

TEST_F(FileReplacement, RegularFileKeepsModeAndOwnerAndLeavesNoTemporary) {
  const std::string file = Path("a.txt");
  Put(file, "old");
  ::chmod(file.c_str(), 0640);
  // Running as root the owner can be another user's; otherwise the file stays the user's.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(file.c_str(), 12345, 23456), 0);
  }
  Replace(file, "new");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(Get(file), "new");
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 23456u);
  }
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileReplacement, HardLinkedFileIsWrittenInPlaceForEveryName) {
  const std::string file = Path("a.txt"), other = Path("b.txt");
  Put(file, "old content");
  fs::create_hard_link(file, other);
  TFileReplacement r(file, ".tarvo-save-", 0666);
  EXPECT_TRUE(r.InPlace());
  r.Write("new", 3);
  r.Commit();
  EXPECT_EQ(Get(other), "new");
  EXPECT_EQ(fs::hard_link_count(file), 2u);
}

TEST_F(FileReplacement, DeviceIsWrittenNotReplaced) {
  // A node of the null device of our own, so that a fault here cannot hit the system's; making
  // one needs root.
  const std::string device = Path("null"), link = Path("link");
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "not root";
  // Through a link, as a script's path might reach it.
  fs::create_symlink(device, link);
  Replace(link, "discarded");
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(FileReplacement, FifoWithoutReaderFailsAtOnceAndStaysAFifo) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    TFileReplacement r(fifo, ".tarvo-save-", 0666);
    FAIL() << "opened a FIFO nobody reads";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENXIO);
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(FileReplacement, CopyFromAFifoIsRefusedWithoutWaiting) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(CopyFileReplacing(fifo, Path("copy"), false));
  EXPECT_FALSE(fs::exists(Path("copy")));
}

TEST_F(FileReplacement, TemporariesOfDeadProcessesAreRemovedByTheNextWrite) {
  const std::string file = Path("a.txt");
  Put(file, "old");
  // A process number no process has (above the kernel's maximum), and a living one: ours.
  Put(Path(".tarvo-save-2147483646-0"), "left by a killed write");
  const std::string alive = ".tarvo-save-" + std::to_string(::getpid()) + "-999";
  Put(Path(alive.c_str()), "being written");
  Replace(file, "new");
  EXPECT_FALSE(fs::exists(Path(".tarvo-save-2147483646-0")));
  EXPECT_TRUE(fs::exists(Path(alive.c_str())));
}

TEST_F(FileReplacement, UncommittedReplacementLeavesOldFileWhole) {
  const std::string file = Path("a.txt");
  Put(file, "old");
  {
    TFileReplacement r(file, ".tarvo-save-", 0666);
    r.Write("partial", 7);
  }
  EXPECT_EQ(Get(file), "old");
  EXPECT_EQ(Entries(), 1u);
}

// Two processes counting in one file, each step a read-modify-write that replaces the file by
// renaming: under the lock no step is lost, although the file locked at first is renamed over
// while the other process waits for it.
TEST_F(FileReplacement, LockedReadModifyWriteLosesNoUpdate) {
  const std::string file = Path("count");
  Put(file, "0");
  constexpr int kSteps = 200;
  auto count = [&] {
    for (int i = 0; i < kSteps; ++i) {
      TFileLock lock(file);
      Replace(file, std::to_string(std::stoi(Get(file)) + 1));
    }
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    count();
    ::_exit(0);
  }
  count();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(Get(file), std::to_string(2 * kSteps));
}

TEST_F(FileReplacement, LockRefusesAFifoWithoutWaiting) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(TFileLock lock(fifo), std::system_error);
}

}  // namespace
}  // namespace tarvo::platform
