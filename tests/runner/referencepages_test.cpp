// The reference pages: one per group with an index and a page of all names, every link
// reaching an entry that is there, and the Markdown holding every declaration.
#include "runner/referencepages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace tarvo::runner {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ReferencePages : public ::testing::Test {
 protected:
  void SetUp() override {
    fDir = fs::temp_directory_path() /
           ("tarvo-reference-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(fDir);
  }
  void TearDown() override { fs::remove_all(fDir); }
  fs::path fDir;
};

TEST_F(ReferencePages, OnePagePerGroupWithAnIndexAndAPageOfAllNames) {
  const host::TReference ref = host::BuildReference();
  const TReferenceWriter writer(ref,
                                std::string(TARVO_TEST_DATA) + "/../../docs/examples/reference");
  const int pages = writer.WriteHtml(fDir.string());
  const std::vector<host::TRefPage> groups = host::ReferencePages(ref);
  EXPECT_EQ(pages, static_cast<int>(groups.size()) + 2);
  const std::string index = ReadFile(fDir / "index.html");
  for (const host::TRefPage& g : groups) {
    EXPECT_TRUE(fs::exists(fDir / PageFileName(g.Title))) << g.Title;
    EXPECT_NE(index.find("href=\"" + PageFileName(g.Title) + "\""), std::string::npos) << g.Title;
  }
  // The single page holds every entry, so a browser's search finds any name.
  const std::string all = ReadFile(fDir / "all.html");
  for (const host::TRefEntry& e : ref.Entries)
    EXPECT_NE(all.find("<h3>" + e.Name + "</h3>"), std::string::npos) << e.Name;
  // Members are names of their own: TStrings.SaveToFile on the index, and on the single page
  // the filter finds TStrings by it.
  EXPECT_NE(index.find(">TStrings.SaveToFile</a>"), std::string::npos);
  EXPECT_NE(all.find("data-name=\"tstrings tstrings.add"), std::string::npos);
  // A routine's example is shown with its output.
  const std::string files = ReadFile(fDir / "files.html");
  EXPECT_NE(files.find("missing.txt is not there"), std::string::npos);
}

TEST_F(ReferencePages, EveryLinkReachesAnEntry) {
  const host::TReference ref = host::BuildReference();
  TReferenceWriter(ref, {}).WriteHtml(fDir.string());
  size_t links = 0;
  for (const auto& entry : fs::directory_iterator(fDir)) {
    if (entry.path().extension() != ".html") continue;
    const std::string html = ReadFile(entry.path());
    for (size_t at = html.find("href=\""); at != std::string::npos;
         at = html.find("href=\"", at + 1)) {
      const size_t start = at + 6;
      const std::string target = html.substr(start, html.find('"', start) - start);
      if (target.starts_with("../") || target.ends_with(".css")) continue;
      const size_t hash = target.find('#');
      const std::string file = target.substr(0, hash);
      ASSERT_TRUE(fs::exists(fDir / file)) << entry.path().filename() << " links " << target;
      if (hash == std::string::npos) continue;
      ++links;
      EXPECT_NE(ReadFile(fDir / file).find("id=\"" + target.substr(hash + 1) + "\""),
                std::string::npos)
          << entry.path().filename() << " links " << target;
    }
  }
  // The index links every name, members included, and descriptions link the names they
  // mention.
  size_t names = 0;
  for (const host::TRefEntry& e : ref.Entries)
    names += 1 + e.Members.size();
  EXPECT_GT(links, names);
}

TEST(ReferenceMarkdown, HoldsEveryDeclarationAndDescription) {
  const host::TReference ref = host::BuildReference();
  const std::string md = TReferenceWriter(ref, {}).Markdown();
  for (const host::TRefEntry& e : ref.Entries) {
    EXPECT_NE(md.find("```pascal\n" + e.Declaration + "\n```\n\n" + e.Doc + "\n"),
              std::string::npos)
        << e.Name;
    for (const host::TRefEntry& m : e.Members)
      EXPECT_NE(md.find("- `" + m.Declaration + "` " + m.Doc), std::string::npos)
          << e.Name << "." << m.Name;
  }
}

}  // namespace
}  // namespace tarvo::runner
