// Tests of the wizard's settings and defaults files: exact bytes written, values read back.
#include "wizard/settings.h"

#include <gtest/gtest.h>

#include "support/linefile.h"
#include "tests/support/scratchdir.h"

namespace tarvo::wizard {
namespace {

using support::test::ReadBytes;
using support::test::ScratchDir;
using support::test::WriteBytes;

// Sets every field except ToDelete, so the lists cover two entries, one entry and none. OutputFile
// differs from the name that a settings file called project.bss would give, so reading it back
// proves that the stored value is used.
TWizardSettings Sample() {
  TWizardSettings s;
  s.InstallExe = "C:\\Out\\Setup.exe";
  s.InstallOutput = "C:\\Out\\";
  s.IssFile = "C:\\Src\\setup.iss";
  s.LazDir = "C:\\lazarus";
  s.BuildMode = "Debug";
  s.RemoteDir = "\\\\srv\\drop";
  s.PressaExe = "C:\\Tools\\Pressa.exe";
  s.InnoExe = "C:\\Inno\\ISCC.exe";
  s.PressaProjects = {"C:\\Out\\a.pressa", "C:\\Out\\b.pressa"};
  s.LazProjects = {"C:\\Src\\a.lpi"};
  s.OutputFile = "C:\\Src\\build.tarvo";
  return s;
}

// Compares field by field. A field added to TWizardSettings must be added here too, or the
// round-trip test will not notice when it is lost.
bool operator==(const TWizardSettings& a, const TWizardSettings& b) {
  return a.InstallExe == b.InstallExe && a.InstallOutput == b.InstallOutput &&
         a.IssFile == b.IssFile && a.LazDir == b.LazDir && a.BuildMode == b.BuildMode &&
         a.RemoteDir == b.RemoteDir && a.PressaExe == b.PressaExe && a.InnoExe == b.InnoExe &&
         a.PressaProjects == b.PressaProjects && a.LazProjects == b.LazProjects &&
         a.ToDelete == b.ToDelete && a.OutputFile == b.OutputFile;
}

// Lists are numbered from 1 after their Count, and an empty list still writes its section with
// Count=0. Lines end in CRLF here, while the defaults file uses LF.
TEST(SettingsFile, WritesKeysAndListsInTheirOrder) {
  const std::string expected =
      "[File]\r\n"
      "InstallEXE=C:\\Out\\Setup.exe\r\n"
      "InstallOutput=C:\\Out\\\r\n"
      "InstallISS=C:\\Src\\setup.iss\r\n"
      "InstallLaz=C:\\lazarus\r\n"
      "InstallBuild=Debug\r\n"
      "InstallRemote=\\\\srv\\drop\r\n"
      "InstallUPX=C:\\Tools\\Pressa.exe\r\n"
      "InstallISSEXE=C:\\Inno\\ISCC.exe\r\n"
      "OutputFilename=C:\\Src\\build.tarvo\r\n"
      "\r\n"
      "[UPX]\r\n"
      "Count=2\r\n"
      "1=C:\\Out\\a.pressa\r\n"
      "2=C:\\Out\\b.pressa\r\n"
      "\r\n"
      "[LAZ]\r\n"
      "Count=1\r\n"
      "1=C:\\Src\\a.lpi\r\n"
      "\r\n"
      "[EXE]\r\n"
      "Count=0\r\n"
      "\r\n";
  EXPECT_EQ(SettingsFileText(Sample()), expected);
}

TEST(SettingsFile, ReadsBackWhatWasWritten) {
  ScratchDir dir;
  const std::string path = dir.File("project.bss");
  WriteBytes(path, SettingsFileText(Sample()));
  EXPECT_TRUE(ReadSettingsFile(path) == Sample());
}

// A missing build mode stays empty here, whereas a missing LazBuild in the defaults file reads as
// Release. The blank in the settings name is kept in the derived output name.
TEST(SettingsFile, MissingKeysReadEmptyAndTheOutputFollowsTheSettingsName) {
  ScratchDir dir;
  const std::string path = dir.File("my project.bss");
  WriteBytes(path, "[File]\r\nInstallEXE=C:\\a.exe\r\n[EXE]\r\nCount=1\r\n1=C:\\x.exe\r\n");
  const TWizardSettings s = ReadSettingsFile(path);
  EXPECT_EQ(s.InstallExe, "C:\\a.exe");
  EXPECT_EQ(s.LazDir, "");
  EXPECT_EQ(s.BuildMode, "");
  EXPECT_EQ(s.ToDelete, std::vector<std::string>{"C:\\x.exe"});
  EXPECT_TRUE(s.PressaProjects.empty());
  EXPECT_EQ(s.OutputFile, dir.File("my project.tarvo"));
}

TEST(DefaultsFile, MissingFileGivesReleaseAndNoOptions) {
  ScratchDir dir;
  const TMachineDefaults d = ReadDefaults(dir.File("none.ini"));
  EXPECT_EQ(d.BuildMode, "Release");
  EXPECT_EQ(d.LazDir, "");
  EXPECT_FALSE(d.EditOnGenerate);
  EXPECT_FALSE(d.CompileOnGenerate);
}

TEST(DefaultsFile, WritesItsSevenValuesAndCreatesTheFolder) {
  ScratchDir dir;
  // Neither config nor config/tarvo exists yet, so WriteDefaults has to create both levels.
  const std::string path = dir.File("config/tarvo/tvWizard.ini");
  TMachineDefaults d;
  d.LazDir = "C:\\lazarus";
  // TMachineDefaults is given an empty mode explicitly. It is written as "LazBuild=" with the key
  // present, which lets the reader tell it from a missing key.
  d.BuildMode = "";
  d.InnoExe = "C:\\Inno\\ISCC.exe";
  d.CompileOnGenerate = true;
  WriteDefaults(path, d);
  EXPECT_EQ(ReadBytes(path),
            "[Defaults]\nLazEXE=C:\\lazarus\nLazBuild=\nUPXEXE=\n"
            "InnoEXE=C:\\Inno\\ISCC.exe\nRemoteInstallDir=\n\n"
            "[Options]\nEdit=0\nCompile=1\n\n");
  const TMachineDefaults back = ReadDefaults(path);
  EXPECT_EQ(back.BuildMode, "");  // an empty mode stays empty, it is not the missing-key default
  EXPECT_TRUE(back.CompileOnGenerate);
}

TEST(DefaultsFile, WriteFailureIsReported) {
  ScratchDir dir;
  WriteBytes(dir.File("plain"), "x");
  // "plain" is a regular file, so no folder of that name can be created. This fails even for root,
  // whom permission bits would not stop.
  EXPECT_THROW(WriteDefaults(dir.File("plain/tvWizard.ini"), {}), support::EInOutError);
}

// A writable program folder wins, and otherwise the config folder is used. The program's extension
// is replaced, so tvWizard.exe gives tvWizard.ini, and a name without one gets .ini added.
TEST(DefaultsFile, PathBesideTheProgramOrInTheConfigFolder) {
  struct Case {
    const char* Program;
    // The caller passes in whether the folder is writable, so the paths in the table need not
    // exist.
    bool Writable;
    const char* ConfigDir;
    const char* Path;
  };
  // The config folder appears with and without a trailing slash, and both must give a single slash
  // in the result. The last case splits at backslashes and has no config folder, which is not
  // needed when the program folder is writable.
  const Case cases[] = {
      {"/opt/tarvo/tvWizard", true, "/home/u/.config/tarvo", "/opt/tarvo/tvWizard.ini"},
      {"/usr/bin/tvWizard", false, "/home/u/.config/tarvo", "/home/u/.config/tarvo/tvWizard.ini"},
      {"/usr/bin/tvWizard", false, "/home/u/.config/tarvo/", "/home/u/.config/tarvo/tvWizard.ini"},
      {"C:\\Tools\\tvWizard.exe", true, "", "C:\\Tools\\tvWizard.ini"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultsFilePath(c.Program, c.Writable, c.ConfigDir), c.Path) << c.Program;
}

}  // namespace
}  // namespace tarvo::wizard
