// Tests of bounded line splitting and of whole-file replacement.
#include "support/linefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/scratchdir.h"

namespace tarvo::support {
namespace {

std::vector<std::string> split(const std::vector<std::string>& chunks, size_t maxLine) {
  std::vector<std::string> lines;
  TLineCutter cutter(maxLine, [&](std::string_view l) { lines.emplace_back(l); });
  for (const auto& c : chunks)
    cutter.Feed(c);
  cutter.Finish();
  return lines;
}

TEST(LineCutter, SplitsAndCutsAcrossChunks) {
  struct Case {
    std::vector<std::string> Chunks;
    std::vector<std::string> Lines;
  };
  const Case cases[] = {
      {{"a\r", "\nb"}, {"a", "b"}},            // CR LF split between chunks is one line end
      {{"a\r\r\nb\n"}, {"a", "", "b"}},        // lone CR ends a line of its own
      {{"abcdef", "gh\nij"}, {"abcd", "ij"}},  // cut to 4, rest skipped up to the line end
      {{"", "\n", "\n"}, {"", ""}},
      {{"x"}, {"x"}},  // no final line break
      {{}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(split(c.Chunks, 4), c.Lines);
}

TEST(LineCutter, HoldsNoMoreThanTheCut) {
  // Many megabytes without a line break must not gather in memory.
  std::vector<std::string> lines;
  TLineCutter cutter(8, [&](std::string_view l) { lines.emplace_back(l); });
  const std::string chunk(1 << 20, 'z');
  for (int i = 0; i < 64; ++i)
    cutter.Feed(chunk);
  cutter.Feed("\nend");
  cutter.Finish();
  EXPECT_EQ(lines, (std::vector<std::string>{"zzzzzzzz", "end"}));
}

TEST(ReadCutLines, MissingFileIsAnError) {
  test::ScratchDir dir;
  EXPECT_THROW(ReadCutLines(dir.File("none"), 255, 16, [](std::string_view) {}), EInOutError);
}

TEST(ReplacingFile, UncommittedLeavesOldFile) {
  test::ScratchDir dir;
  const std::string file = dir.File("f.txt");
  test::WriteBytes(file, "old");
  {
    TReplacingFile r(file, 64);
    r.Write("new content");
  }
  EXPECT_EQ(test::ReadBytes(file), "old");
  EXPECT_EQ(dir.Listing(), "f.txt;");

  TReplacingFile r(file, 4);  // a buffer smaller than the text
  r.Write("new content");
  r.Commit();
  EXPECT_EQ(test::ReadBytes(file), "new content");
  EXPECT_EQ(dir.Listing(), "f.txt;");
}

TEST(ReplacingFile, NameNearTheLengthLimit) {
  test::ScratchDir dir;
  const std::string file = dir.File(std::string(250, 'n'));
  TReplacingFile r(file, 64);
  r.Write("x");
  r.Commit();
  EXPECT_EQ(test::ReadBytes(file), "x");
}

}  // namespace
}  // namespace tarvo::support
