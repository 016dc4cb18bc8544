// Tests of the path text helpers on Windows and POSIX paths.
#include "wizard/pathtext.h"

#include <gtest/gtest.h>

namespace tarvo::wizard {
namespace {

// Runs one table of paths through the three helpers that split a path or change its extension.
TEST(PathText, SplitsAndChangesExtensions) {
  struct Case {
    const char* Path;
    const char* Name;
    const char* Folder;
    const char* AsTarvo;
  };
  // Only a period after the last separator starts an extension, so proj.v2 stays whole and
  // set.up.bss loses just .bss. An empty name still gets the extension.
  const Case cases[] = {
      {"C:\\Builds\\a.b\\set.up.bss", "set.up.bss", "C:\\Builds\\a.b\\",
       "C:\\Builds\\a.b\\set.up.tarvo"},
      {"/home/u/proj.v2/settings", "settings", "/home/u/proj.v2/",
       "/home/u/proj.v2/settings.tarvo"},
      {"plain.exe", "plain.exe", "", "plain.tarvo"},
      {"C:\\dir\\", "", "C:\\dir\\", "C:\\dir\\.tarvo"},
      {"", "", "", ".tarvo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFileName(c.Path), c.Name) << c.Path;
    EXPECT_EQ(ExtractFilePath(c.Path), c.Folder) << c.Path;
    EXPECT_EQ(ChangeFileExt(c.Path, ".tarvo"), c.AsTarvo) << c.Path;
  }
}

}  // namespace
}  // namespace tarvo::wizard
