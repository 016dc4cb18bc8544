// Tests of the file checks and whole-file reads that every script run starts with.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "tests/support/scratchdir.h"

namespace {

namespace fs = std::filesystem;
using tarvo::support::test::ScratchDir;
using tarvo::support::test::WriteBytes;

// Checks IsRegularFile and ReadWholeFile against real entries in a scratch folder and against a
// live file under /proc. The first test pairs paths with the expected answer, the second compares
// the bytes read back with those written, and the third looks inside the exception for a missing
// path. Each test builds its own folder, so none depends on what another left behind.
TEST(IsRegularFile, FollowsLinksAndRefusesEverythingButFiles) {
  ScratchDir dir;
  WriteBytes(dir.File("plain.tarvo"), "begin end.");
  fs::create_directory(dir.File("folder"));
  fs::create_symlink(dir.File("plain.tarvo"), dir.File("link-to-file"));
  fs::create_symlink(dir.File("gone"), dir.File("dangling-link"));
  fs::create_directory_symlink(dir.File("folder"), dir.File("link-to-folder"));
  // A failed mkfifo must stop the test, since the pipe row would otherwise pass as just another
  // missing path. Nothing ever writes to the pipe, so a check that opened it for a blocking read
  // would hang here.
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    bool regular;
  } cases[] = {
      {dir.File("plain.tarvo"), true},    {dir.File("link-to-file"), true},
      {dir.File("folder"), false},        {dir.File("link-to-folder"), false},
      {dir.File("dangling-link"), false}, {dir.File("missing.tarvo"), false},
      {dir.File("pipe"), false},          {"", false},
      {dir.File("plain.tarvo/x"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tarvo::platform::IsRegularFile(c.path), c.regular) << c.path;
}

TEST(ReadWholeFile, ReturnsEveryByteWhateverTheSizeTheSystemReports) {
  ScratchDir dir;
  // Longer than one read, with zero bytes and line ends that must come back unchanged.
  std::string big;
  // The length is tested before each append, so the text ends just past 200000 bytes. The running
  // number makes the lines differ, so a lost or repeated block shows up in the comparison.
  for (int i = 0; big.size() < 200000; ++i)
    big += "line " + std::to_string(i) + std::string(1, '\0') + "\r\n";
  WriteBytes(dir.File("big"), big);
  WriteBytes(dir.File("empty"), "");
  EXPECT_EQ(tarvo::platform::ReadWholeFile(dir.File("big")), big);
  EXPECT_EQ(tarvo::platform::ReadWholeFile(dir.File("empty")), "");
  // A file of the proc file system reports size 0 but has content.
  const std::string status = tarvo::platform::ReadWholeFile("/proc/self/status");
  EXPECT_NE(status.find("Name:"), std::string::npos);
}

TEST(ReadWholeFile, MissingFileRaisesWithItsName) {
  ScratchDir dir;
  const std::string path = dir.File("missing.tarvo");
  try {
    tarvo::platform::ReadWholeFile(path);
    FAIL() << "no exception";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    // Comparing with std::errc goes through the portable error condition, so a system-category
    // ENOENT matches.
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
  }
}

}  // namespace
