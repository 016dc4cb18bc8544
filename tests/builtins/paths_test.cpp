// The file-name routines over tables of names; the delimiter they write is the system's:
// '/' on Linux, '\\' on Windows.
#include "builtins/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarvo::builtins {
namespace {

// A delimiter is added only when the name ends in neither '/' nor '\\', whichever system runs the
// test. Empty text stays empty, so it never turns into the root folder.
TEST(Paths, Backslash) {
  const std::string d(1, kPathDelim);
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"C:\\x", "C:\\x" + d}, {"C:\\x\\", "C:\\x\\"}, {"a/", "a/"}, {"a", "a" + d},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(Backslash(in), out) << in;
}

// One input name followed by the expected result of each routine, in the order in which the loop
// below calls them.
struct NameCase {
  const char *name, *path, *dir, *file, *ext, *drive;
};

TEST(Paths, TakingNamesApart) {
  // The path keeps its closing delimiter and the folder drops it, except at a root: "C:\\file.txt"
  // gives "C:\\" for both. Only a dot after the last delimiter starts an extension, and not when
  // it is the name's first character, so "dir.d/file" and ".profile" have none. For a network name
  // the drive is server plus share.
  const NameCase cases[] = {
      {"C:\\dir\\file.txt", "C:\\dir\\", "C:\\dir", "file.txt", ".txt", "C:"},
      {"C:\\file.txt", "C:\\", "C:\\", "file.txt", ".txt", "C:"},
      {"\\file.txt", "\\", "\\", "file.txt", ".txt", ""},
      {"file.txt", "", "", "file.txt", ".txt", ""},
      {"C:file.txt", "C:", "C:", "file.txt", ".txt", "C:"},
      {"archive.tar.gz", "", "", "archive.tar.gz", ".gz", ""},
      {".profile", "", "", ".profile", "", ""},
      {"dir.d\\file", "dir.d\\", "dir.d", "file", "", ""},
      {"dir.d/file", "dir.d/", "dir.d", "file", "", ""},
      {"file.", "", "", "file.", ".", ""},
      {"/usr/lib/", "/usr/lib/", "/usr/lib", "", "", ""},
      {"a\\\\b", "a\\\\", "a\\\\", "b", "", ""},
      {"\\\\server\\share\\dir\\f.c", "\\\\server\\share\\dir\\", "\\\\server\\share\\dir", "f.c",
       ".c", "\\\\server\\share"},
      {"\\\\server\\share", "\\\\server\\", "\\\\server", "share", "", "\\\\server\\share"},
      {"//srv/sh/x", "//srv/sh/", "//srv/sh", "x", "", "//srv/sh"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    EXPECT_EQ(ExtractFileDrive(c.name), c.drive) << c.name;
  }
}

// The new extension is put in exactly as given, without adding a dot: "a.txt" with "bak" gives
// "abak". Only the last extension is replaced, and a name without one just gets the text appended.
TEST(Paths, ChangeFileExt) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"a.txt", "bak", "abak"},
      {"a.txt", ".bak", "a.bak"},
      {".profile", ".bak", ".profile.bak"},
      {"dir.d\\file", ".txt", "dir.d\\file.txt"},
      {"x.tar.gz", "", "x.tar"},
      {"", ".c", ".c"},
  };
  for (const auto& [name, ext, out] : cases)
    EXPECT_EQ(ChangeFileExt(name, ext), out) << name;
}

// An existing folder comes back unchanged here; an empty result is how the routine reports a name
// that does not exist, the empty name included.
TEST(Paths, ShortPathNameOnlyForExistingNames) {
  const std::string dir = testing::TempDir();
  EXPECT_EQ(ExtractShortPathName(dir), dir);
  EXPECT_EQ(ExtractShortPathName(dir + "no such file here"), "");
  EXPECT_EQ(ExtractShortPathName(""), "");
}

// On Windows both delimiters work, so the text passes unchanged; elsewhere a backslash would be an
// ordinary character in a file name and has to become '/'.
TEST(Paths, NativePathTakesBackslashAsDelimiter) {
#ifdef _WIN32
  EXPECT_EQ(NativePath("a\\b/c"), "a\\b/c");
#else
  EXPECT_EQ(NativePath("a\\b/c"), "a/b/c");
#endif
}

}  // namespace
}  // namespace tarvo::builtins
