// Tests that tvRun loads the GUI module (and with it Qt) only when a script shows a dialog,
// by reading the running program's memory map from a program the script starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/support/scratchdir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tarvo::support::test::ReadBytes;
using tarvo::support::test::ScratchDir;
using tarvo::support::test::WriteBytes;

// A stuck run is stopped after this long; the runs here take well under a second.
constexpr auto kRunLimit = std::chrono::seconds(60);

// Runs tvRun on [script] as on a desktop (a display named, Qt drawing offscreen) and waits
// for it to end, stopping it past kRunLimit.
void RunOnDesktop(const std::string& script) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    if (!v.starts_with("TARVO_UI=") && !v.starts_with("DISPLAY=") &&
        !v.starts_with("WAYLAND_DISPLAY=") && !v.starts_with("QT_QPA_PLATFORM="))
      env.emplace_back(v);
  }
  env.insert(env.end(), {"DISPLAY=:99", "QT_QPA_PLATFORM=offscreen"});
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = TVRUN_PATH;
  std::string arg = script;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()), 0);
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "tvRun did not end";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A program that copies its parent's memory map to its first argument once [waitFor] shows up
// in it (or at once for an empty [waitFor]) and then ends the parent when [stop] is set.
std::string MapCopier(const ScratchDir& dir, const std::string& waitFor, bool stop) {
  const std::string path = dir.File("copy-map");
  std::string body = "#!/bin/sh\ni=0\n";
  if (!waitFor.empty())
    body += "while ! grep -q " + waitFor +
            " /proc/$PPID/maps && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n";
  body += "cp /proc/$PPID/maps \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n";
  if (stop) body += "kill $PPID\n";
  WriteBytes(path, body);
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// The memory map of a run that loaded neither the module nor Qt.
void ExpectNoQt(const std::string& maps) {
  ASSERT_NE(maps.find("tvRun"), std::string::npos);
  EXPECT_EQ(maps.find("libtarvo_gui"), std::string::npos);
  EXPECT_EQ(maps.find("libQt6"), std::string::npos);
}

TEST(GuiLoading, AScriptWithoutDialogsLoadsNoQt) {
  ScratchDir dir;
  const std::string map = dir.File("map");
  WriteBytes(dir.File("plain.tarvo"), "begin\n  ShellRunWait('" + MapCopier(dir, "", false) +
                                          "', '" + map + "', 0);\nend.\n");
  RunOnDesktop(dir.File("plain.tarvo"));
  ExpectNoQt(ReadBytes(map));
}

// With no display reachable the message goes to the terminal and the script would end at
// once; it waits (at most 20 s) for the copy, so the copier never looks at a finished run.
TEST(GuiLoading, TheFirstDialogLoadsTheModuleAndQt) {
  ScratchDir dir;
  const std::string map = dir.File("map");
  WriteBytes(dir.File("dialog.tarvo"),
             "var i: Integer;\nbegin\n  ShellRun('" + MapCopier(dir, "libQt6Widgets", true) +
                 "', '" + map + "', 0);\n  dlgMessage('Shown');\n  i := 0;\n" +
                 "  while (not fileExists('" + map + "')) and (i < 400) do\n" +
                 "  begin\n    Sleep(50);\n    i := i + 1;\n  end;\nend.\n");
  RunOnDesktop(dir.File("dialog.tarvo"));
  const std::string maps = ReadBytes(map);
  EXPECT_NE(maps.find("libtarvo_gui.so"), std::string::npos);
  EXPECT_NE(maps.find("libQt6Widgets"), std::string::npos);
}

// Fonts, pens and brushes are plain models, and a bitmap's pixels live in tvRun: making and
// setting them, and reading and writing plain-coloured pixels, loads nothing.
TEST(GuiLoading, FontsPensBrushesAndPixelsLoadNoQt) {
  ScratchDir dir;
  const std::string map = dir.File("map");
  WriteBytes(dir.File("tools.tarvo"),
             "var F: TFont; P: TPen; R: TBrush; B: TBitmap;\nbegin\n"
             "  F := TFont.Create; F.Name := 'Serif'; F.Size := 12; F.Style := [fsBold];\n"
             "  P := TPen.Create; P.Color := clRed; P.Width := 3; P.Style := psDash;\n"
             "  R := TBrush.Create; R.Color := clBlue; R.Style := bsCross;\n"
             "  B := TBitmap.Create; B.Width := 10; B.Height := 10;\n"
             "  B.Canvas.Font.Assign(F); B.Canvas.Pixels[1, 1] := clRed;\n"
             "  if B.Canvas.Pixels[1, 1] = clRed then\n"
             "    ShellRunWait('" +
                 MapCopier(dir, "", false) + "', '" + map + "', 0);\nend.\n");
  RunOnDesktop(dir.File("tools.tarvo"));
  ExpectNoQt(ReadBytes(map));
}

// Forms and controls are models in tvRun: building, laying out and closing windows that are
// never shown makes no peer and loads nothing.
TEST(GuiLoading, FormsThatAreNotShownLoadNoQt) {
  ScratchDir dir;
  const std::string map = dir.File("map");
  WriteBytes(dir.File("form.tarvo"),
             "var F: TForm; C: TWinControl;\nbegin\n"
             "  F := TForm.CreateNew(nil); F.Caption := 'Settings';\n"
             "  TControl(F).SetBounds(10, 10, 300, 200);\n"
             "  C := TWinControl.Create(TComponent(F)); C.Parent := TWinControl(F);\n"
             "  C.Align := alClient; C.Brush.Color := clRed; C.Hint := 'Options';\n"
             "  F.Close; Application.ProcessMessages;\n"
             "  if C.Width = 300 then\n"
             "    ShellRunWait('" +
                 MapCopier(dir, "", false) + "', '" + map + "', 0);\n  F.Release;\nend.\n");
  RunOnDesktop(dir.File("form.tarvo"));
  ExpectNoQt(ReadBytes(map));
}

TEST(GuiLoading, DrawingLoadsTheModuleAndQt) {
  ScratchDir dir;
  const std::string map = dir.File("map");
  WriteBytes(dir.File("draw.tarvo"),
             "var B: TBitmap;\nbegin\n  B := TBitmap.Create; B.Width := 10; B.Height := 10;\n"
             "  B.Canvas.Rectangle(0, 0, 5, 5);\n"
             "  ShellRunWait('" +
                 MapCopier(dir, "", false) + "', '" + map + "', 0);\nend.\n");
  RunOnDesktop(dir.File("draw.tarvo"));
  const std::string maps = ReadBytes(map);
  EXPECT_NE(maps.find("libtarvo_gui.so"), std::string::npos);
  EXPECT_NE(maps.find("libQt6Gui"), std::string::npos);
}

}  // namespace
