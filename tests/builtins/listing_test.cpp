// ListFiles and ListTree: filters, hidden entries, recursion and what each listing appends.
#include "builtins/listing.h"

#include "tests/builtins/filetree.h"

namespace tarvo::builtins {
namespace {

using testing_files::ScratchFolder;
namespace fs = std::filesystem;

// A filter accepts a name when the name's extension occurs anywhere in the filter text, ignoring
// case. That is why "u.pa" passes "*.pas;*.pp": ".pa" is part of ".pas". "*.*" also takes names
// without an extension, but only as that exact text; "*.* " with a trailing blank refuses "noext".
// Blanks and tabs around the name do not count.
TEST(FilterMatches, ExtensionFoundInFilterText) {
  struct Case {
    const char* filter;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "noext", true},       {"*.*", "a.txt", true},       {"*.pas", "u.PAS", true},
      {"*.PAS", "u.pas", true},     {"*.pas;*.pp", "u.pp", true}, {"*.pas;*.pp", "u.p", true},
      {"*.pas;*.pp", "u.pa", true}, {"*.pas", "u.inc", false},    {"*.pas", "noext", false},
      {"*", "a.txt", false},        {"*.*.", "x", false},         {"*.txt", "a.txt ", true},
      {"*.TXT", " a.txt\t", true},  {"*.*x", "a.txt", false},     {"*.* ", "noext", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterMatches(c.filter, c.name), c.match) << c.filter << " / " << c.name;
}

// The tree gives each rule something to get wrong: a hidden file, a hidden folder with a matching
// file, two levels of subfolders, and a second folder outside "src" that must not leak in.
class Listing : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    for (const char* f : {"src/a.pas", "src/b.txt", "src/.hidden.pas", "src/sub/c.pas",
                          "src/sub/deep/d.pas", "src/.git/e.pas", "other/f.pas"})
      Write(f, "");
    // A first-level folder without files, holding another folder, shows that ListTree names
    // "empty" itself but not "empty/inner".
    fs::create_directories(At("src/empty/inner"));
    // A link back up the tree: following it would never end. Windows lets only privileged
    // accounts make links; there the tree may have none.
    std::error_code ec;
    fs::create_directory_symlink(At("src"), At("src/sub/loop"), ec);
#ifndef _WIN32
    ASSERT_FALSE(ec) << ec.message();
#endif
  }

  // Cuts the scratch folder's path off each entry and turns the delimiters into '/', so one table
  // serves both systems. The order and a folder's trailing delimiter are kept, so comparisons
  // check these too. Each entry must start with At(base).
  std::vector<std::string> Names(const TNameVector& list, const std::string& base) const {
    std::vector<std::string> out;
    for (const std::string& name : list.Items)
      out.push_back(fs::path(name.substr(At(base).size())).generic_string());
    return out;
  }
};

// Results are compared in order: a folder's files come by name, then those of deeper folders.
// Neither ".hidden.pas" nor anything under ".git" or the "loop" link may appear, even when
// recursing.
TEST_F(Listing, ListFilesChoosesByFilterAndDepth) {
  struct Case {
    const char* filter;
    bool recurse;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"*.pas", false, {"/a.pas"}},
      {"*.pas", true, {"/a.pas", "/sub/c.pas", "/sub/deep/d.pas"}},
      {"*.*", false, {"/a.pas", "/b.txt"}},
      {"*.TXT;*.inc", true, {"/b.txt"}},
  };
  for (const Case& c : cases) {
    TNameVector list;
    EXPECT_TRUE(ListFiles(At("src"), list, c.filter, c.recurse));
    EXPECT_EQ(Names(list, "src"), c.expected) << c.filter << " " << c.recurse;
  }
}

// The folder may be given with a closing "/" without doubling it in the result. A missing folder
// still returns true and adds nothing, so the count stays at 2.
TEST_F(Listing, ListFilesAppendsWithoutEmptying) {
  TNameVector list;
  list.Add("kept");
  EXPECT_TRUE(ListFiles(At("other") + "/", list, "*.*", false));
  EXPECT_EQ(list.Items, (std::vector<std::string>{"kept", At("other/f.pas")}));
  EXPECT_TRUE(ListFiles(At("missing"), list, "*.*", true));
  EXPECT_EQ(list.Items.size(), 2u);
}

// Folders are listed from the first level only and end in a delimiter, while files come from every
// depth: "/sub/deep/d.pas" is there, "/sub/deep/" is not.
TEST_F(Listing, ListTreeHoldsFirstLevelFoldersAndAllFiles) {
  TNameVector list;
  EXPECT_TRUE(ListTree(At("src"), list));
  EXPECT_EQ(Names(list, "src"), (std::vector<std::string>{"/a.pas", "/b.txt", "/empty/", "/sub/",
                                                          "/sub/c.pas", "/sub/deep/d.pas"}));
}

}  // namespace
}  // namespace tarvo::builtins
