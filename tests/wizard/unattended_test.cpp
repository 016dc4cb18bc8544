// Runs tvWizard as a process with two arguments: it must write the settings and the script,
// show nothing, start nothing and need no display, as on a build machine.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "tests/support/scratchdir.h"

namespace {

namespace fs = std::filesystem;
using tarvo::support::test::ReadBytes;
using tarvo::support::test::ScratchDir;
using tarvo::support::test::WriteBytes;

constexpr int kProcessTimeoutMs = 30000;

// A stand-in for the desktop's programs: it records that it was started.
void WriteMarkerProgram(const std::string& path, const std::string& marker) {
  WriteBytes(path, "#!/bin/sh\necho \"$@\" >> '" + marker + "'\n");
  fs::permissions(path, fs::perms::owner_all);
}

struct WizardRun {
  int ExitCode;
  std::string Output;
  std::string Errors;
};

// Runs a copy of the program from [dir], so its defaults file lands there.
WizardRun RunWizard(const ScratchDir& dir, const QStringList& arguments) {
  const std::string program = dir.File("tvWizard");
  fs::copy_file(TVWIZARD_PATH, program, fs::copy_options::overwrite_existing);
  const std::string bin = dir.File("bin");
  fs::create_directories(bin);
  WriteMarkerProgram(bin + "/xdg-open", dir.File("started"));
  WriteMarkerProgram(dir.File("editor"), dir.File("started"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // No display of any kind, and no platform chosen for the program.
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    env.remove(QString::fromLatin1(name));
  const std::string runtime = dir.File("runtime");  // keeps Qt from warning about a missing one
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
  env.insert("PATH", QString::fromStdString(bin) + ":" + env.value("PATH"));
  env.insert("VISUAL", QString::fromStdString(dir.File("editor")));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QString::fromStdString(program), arguments);
  EXPECT_TRUE(process.waitForFinished(kProcessTimeoutMs));
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

TEST(UnattendedRun, WritesSettingsAndScriptAndShowsNothing) {
  ScratchDir dir;
  // Both options on: an interactive run would now ask the desktop to edit and run the script.
  WriteBytes(dir.File("tvWizard.ini"), "[Options]\r\nEdit=1\r\nCompile=1\r\n");
  const std::string bss = dir.File("nightly.bss");
  WriteBytes(bss,
             "[File]\r\nInstallLaz=C:\\laz\r\nInstallBuild=Debug\r\n"
             "[LAZ]\r\nCount=1\r\n1=C:\\a.lpi\r\n");
  const WizardRun run = RunWizard(dir, {QString::fromStdString(bss), "go"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Errors, "");
  EXPECT_NE(ReadBytes(bss).find("OutputFilename=" + dir.File("nightly.tarvo") + "\r\n"),
            std::string::npos);
  const std::string script = ReadBytes(dir.File("nightly.tarvo"));
  EXPECT_TRUE(script.starts_with("program nightly;\r\n")) << script;
  EXPECT_NE(
      script.find("ShellRunWait('C:\\laz\\LazBuild.exe','\"C:\\a.lpi\" --lazarusdir=\"C:\\laz\""
                  " -B  --build-mode=Debug', wt_MIN);\r\n"),
      std::string::npos)
      << script;
  EXPECT_TRUE(script.ends_with("end.\r\n\r\n{EOF}\r\n"));
  EXPECT_FALSE(fs::exists(dir.File("started")));
  // Closing wrote the defaults back, options included.
  EXPECT_NE(ReadBytes(dir.File("tvWizard.ini")).find("[Options]\nEdit=1\nCompile=1\n"),
            std::string::npos);
}

TEST(UnattendedRun, CreatesTheSettingsFileWhenItDoesNotExist) {
  ScratchDir dir;
  const std::string bss = dir.File("new.bss");
  const WizardRun run = RunWizard(dir, {QString::fromStdString(bss), "go", "more"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_NE(ReadBytes(bss).find("[File]\r\nInstallEXE=\r\n"), std::string::npos);
  EXPECT_TRUE(ReadBytes(dir.File("new.tarvo")).starts_with("program new;\r\n"));
}

TEST(UnattendedRun, UnwritableScriptFailsWithAMessageOnStandardError) {
  ScratchDir dir;
  const std::string bss = dir.File("p.bss");
  WriteBytes(bss, "[File]\r\nOutputFilename=" + dir.File("no/such/folder/p.tarvo") + "\r\n");
  const WizardRun run = RunWizard(dir, {QString::fromStdString(bss), "go"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Errors.find("no/such/folder/p.tarvo"), std::string::npos) << run.Errors;
}

TEST(UnattendedRun, HelpPrintsTheUsageAndTouchesNothing) {
  for (const char* option : {"--help", "-h"}) {
    ScratchDir dir;
    const WizardRun run = RunWizard(dir, {QString::fromLatin1(option)});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Output.starts_with("Usage: tvWizard [SETTINGS.bss [go]]\n")) << run.Output;
    EXPECT_EQ(run.Errors, "");
    EXPECT_FALSE(fs::exists(dir.File("tvWizard.ini")));
  }
}

}  // namespace
