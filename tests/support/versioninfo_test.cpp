// Tests of reading the file version from generated PE files, sound and damaged.
#include "support/versioninfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "tests/support/pebuilder.h"
#include "tests/support/scratchdir.h"

namespace tarvo::support {
namespace {

using test::PeBuilder;
using test::PeLayout;
using test::PeOptions;

std::string versionOf(const std::string& bytes) {
  test::ScratchDir dir;
  test::WriteBytes(dir.File("f.exe"), bytes);
  return TVersionInfo(dir.File("f.exe")).FileVersionText();
}

// Stores v with its low byte first, the order PE files use. It overwrites in place and never grows
// the string, so at + 4 must not exceed its size.
void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

TEST(VersionInfo, SoundFiles) {
  struct Case {
    const char* Name;
    PeOptions Options;
    const char* Text;
  };
  // The full range case splits 0xFFFF0000 into 65535 and 0, and 0x8000FFFF into 32768 and 65535,
  // so the top bit must not turn into a sign.
  const Case cases[] = {
      {"pe32", {}, "1.2.3.4"},
      {"pe32+", {.Pe32Plus = true}, "1.2.3.4"},
      {"full range",
       {.FileVersionMs = 0xFFFF0000, .FileVersionLs = 0x8000FFFF},
       "65535.0.32768.65535"},
      {"no resources", {.WithResources = false}, "0.0.0.0"},
      {"no version resource", {.WithVersion = false}, "0.0.0.0"},
      {"version under another name", {.VersionName = 2}, "0.0.0.0"},
      {"no fixed block", {.ValueLength = 0}, "0.0.0.0"},
      {"wrong signature", {.Signature = 0x12345678}, "0.0.0.0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(versionOf(PeBuilder(c.Options).Text()), c.Text) << c.Name;
}

TEST(VersionInfo, FieldsOfTheObject) {
  test::ScratchDir dir;
  test::WriteBytes(dir.File("a.dll"), PeBuilder({.FileVersionMs = 0x00050006}).Text());
  TVersionInfo info(dir.File("a.dll"));
  EXPECT_TRUE(info.Valid);
  ASSERT_NE(info.FixedInfo, nullptr);
  EXPECT_EQ(info.FileVersion(), 0x0005000600030004ull);
  // The block is 6 header bytes plus 32 for the 16-bit key with its terminator, padded from 38 to
  // 40, then 52 of fixed data: 92, or 0x5C.
  EXPECT_EQ(info.Data.size(), 0x5Cu);

  test::WriteBytes(dir.File("b.dll"), PeBuilder({.ValueLength = 0}).Text());
  TVersionInfo noFixed(dir.File("b.dll"));
  // Valid depends on finding the version block, not on its fixed part, so callers must still test
  // FixedInfo for null.
  EXPECT_TRUE(noFixed.Valid);
  EXPECT_EQ(noFixed.FixedInfo, nullptr);
  EXPECT_EQ(noFixed.FileVersion(), 0u);

  std::istringstream stream(PeBuilder({.FileVersionLs = 0x00090000}).Text());
  EXPECT_EQ(TVersionInfo(stream).FileVersionText(), "1.2.9.0");
}

TEST(VersionInfo, NotAnExecutable) {
  test::ScratchDir dir;
  // The text has the MZ mark but ends before offset 0x3C, where the PE header's position would be.
  test::WriteBytes(dir.File("readme.txt"), "MZ is how this text starts, but it is text.\r\n");
  std::filesystem::create_directory(dir.File("folder.exe"));
  // The empty name makes File return the scratch folder itself, a second directory case.
  for (const char* name : {"readme.txt", "missing.exe", "folder.exe", ""}) {
    TVersionInfo info(dir.File(name));
    EXPECT_FALSE(info.Valid) << name;
    EXPECT_EQ(info.FileVersionText(), "0.0.0.0") << name;
  }
  EXPECT_EQ(versionOf(""), "0.0.0.0");
}

TEST(VersionInfo, DamagedFilesGiveNoVersion) {
  const PeBuilder sound{PeOptions{}};
  const PeLayout& at = sound.Layout();
  struct Case {
    const char* Name;
    std::function<void(std::string&)> Damage;
  };
  // The language entry lies 0x20 past the name entry. In a target the top bit marks a
  // subdirectory, so 0x80000000 leads back to the root and 0x80000020 to the name directory.
  // Cutting the last 8 bytes leaves the version numbers themselves intact, yet the incomplete
  // block must still be refused.
  const Case cases[] = {
      {"pe offset past the end", [](std::string& b) { put32(b, 0x3C, 0xFFFFFFF0); }},
      {"pe signature wrong", [&](std::string& b) { b[at.PeHeader + 1] = 'X'; }},
      {"cut inside pe header", [&](std::string& b) { b.resize(at.PeHeader + 10); }},
      {"cut inside section table", [&](std::string& b) { b.resize(at.SectionHeader + 20); }},
      {"cut inside resources", [&](std::string& b) { b.resize(at.ResourceStart + 0x70); }},
      {"cut inside version block", [&](std::string& b) { b.resize(b.size() - 8); }},
      {"resource address in no section",
       [&](std::string& b) { put32(b, at.ResourceRvaField, 0x9000); }},
      {"section data past the end",
       [&](std::string& b) { put32(b, at.SectionHeader + 20, 0x7FFFFFFF); }},
      {"name entry loops to the root",
       [&](std::string& b) { put32(b, at.NameDirEntry + 4, 0x80000000u); }},
      {"language entry leads to a directory",
       [&](std::string& b) { put32(b, at.NameDirEntry + 0x20 + 4, 0x80000020u); }},
      {"data address wraps around", [&](std::string& b) { put32(b, at.DataEntry, 0xFFFFFFFF); }},
      {"data size beyond the file",
       [&](std::string& b) { put32(b, at.DataEntry + 4, 0x7FFFFFFF); }},
      {"subdirectory offset huge",
       [&](std::string& b) { put32(b, at.ResourceStart + 20, 0xFFFFFFFF); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one damage from hiding the next.
    std::string bytes = sound.Text();
    c.Damage(bytes);
    EXPECT_EQ(versionOf(bytes), "0.0.0.0") << c.Name;
  }
}

TEST(VersionInfo, StoredFixtures) {
  const std::pair<const char*, const char*> cases[] = {
      {"version32.exe", "1.2.3.4"},
      {"version64.dll", "7.8.3.4"},
      {"noversion.exe", "0.0.0.0"},
      {"noresources.exe", "0.0.0.0"},
  };
  for (const auto& [name, text] : cases)
    EXPECT_EQ(TVersionInfo(std::string(TARVO_TEST_DATA) + "/data/pe/" + name).FileVersionText(),
              text)
        << name;
}

TEST(VersionInfo, TextOfVersion) {
  // Each 16-bit group becomes one decimal number, highest group first.
  EXPECT_EQ(TVersionInfo::VersionToText(0x0001000200030004ull), "1.2.3.4");
  EXPECT_EQ(TVersionInfo::VersionToText(0), "0.0.0.0");
  EXPECT_EQ(TVersionInfo::VersionToText(~0ull), "65535.65535.65535.65535");
}

}  // namespace
}  // namespace tarvo::support
