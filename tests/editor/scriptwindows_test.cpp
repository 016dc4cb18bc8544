// The windows and timers a script run in the editor leaves behind: they go at the end of the
// run, so clicks and ticks after it run nothing; Application.Terminate ends only the script's
// loops. The program lies one folder below the build, as tvRun does, so the GUI module is
// found as a run in the editor finds it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <cstdlib>

#include "mainwindow.h"
#include "tests/qtapplication.h"

namespace tarvo::editor {
namespace {

// Script windows run offscreen, decided before the first look at the display.
const bool kOffscreen = [] {
  setenv("TARVO_UI", "offscreen", 1);
  return true;
}();

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    tarvo::test::AddQtApplication("editor_scriptwindows_tests");

const QString kComplete = QStringLiteral("Script execution complete, successfully!");

// Shows a form with a click handler and starts a timer (a loop pass starts it); the form
// ticks and is clicked while the run lasts, then the run ends with both still there.
const char kLeavesAWindowAndATimer[] =
    "program T;\n"
    "var F: TForm; T: TTimer;\n"
    "procedure Tick(Sender: TObject); begin debugWrite('tick'); end;\n"
    "procedure Clicked(Sender: TObject); begin debugWrite('click'); end;\n"
    "begin\n"
    "  F := TForm.CreateNew(nil);\n"
    "  F.Caption := 'Left behind';\n"
    "  F.OnClick := @Clicked;\n"
    "  F.Show;\n"
    "  T := TTimer.Create(nil);\n"
    "  T.Interval := 5;\n"
    "  T.OnTimer := @Tick;\n"
    "  Application.ProcessMessages;\n"
    "  TControl(F).Perform($0201, 0, $00050005);\n"
    "  TControl(F).Perform($0202, 0, $00050005);\n"
    "end.\n";

class ScriptWindowsTest : public testing::MainWindowFixture {
 protected:
  void setText(const char* text) {
    edit()->setText(QString::fromLatin1(text));
    edit()->setModified(false);
  }
  void run() { window_->actions().actEXERun->trigger(); }
  QString debugText() const { return child<QPlainTextEdit>("memDebug")->toPlainText(); }
  // Handles events for [ms] milliseconds, long enough for a timer of 5 ms to tick often.
  static void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  static QWidget* Window(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowTitle() == title) return w;
    return nullptr;
  }
};

TEST_F(ScriptWindowsTest, WindowsAndTimersGoAtTheEndOfTheRun) {
  setText(kLeavesAWindowAndATimer);
  run();
  ASSERT_FALSE(prompts_->boxes.isEmpty());
  EXPECT_EQ(prompts_->boxes.back().text, kComplete);
  EXPECT_TRUE(debugText().contains(QStringLiteral("click")));
  // Hidden at once, freed once the event loop comes round.
  QWidget* left = Window(QStringLiteral("Left behind"));
  EXPECT_TRUE(left == nullptr || !left->isVisible());
  const QString after = debugText();
  // Whatever is left gets clicks and time: nothing of the script runs.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window_.get() && w->isVisible()) QTest::mouseClick(w, Qt::LeftButton);
  Pump(100);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Window(QStringLiteral("Left behind")), nullptr);
  EXPECT_EQ(debugText(), after);
  EXPECT_TRUE(window_->isVisible());
}

// Terminate ends the script's modal loop; the editor goes on and runs the next script.
TEST_F(ScriptWindowsTest, TerminateEndsTheScriptsLoopsOnly) {
  setText(
      "program T;\n"
      "var F: TForm;\n"
      "procedure Idle(Sender: TObject; var Done: Boolean);\n"
      "begin Application.Terminate; end;\n"
      "begin\n"
      "  F := TForm.CreateNew(nil);\n"
      "  Application.OnIdle := @Idle;\n"
      "  debugWrite('result ' + IntToStr(F.ShowModal));\n"
      "end.\n");
  run();
  ASSERT_FALSE(prompts_->boxes.isEmpty());
  EXPECT_EQ(prompts_->boxes.back().text, kComplete);
  EXPECT_TRUE(debugText().contains(QStringLiteral("result ")));
  Pump(50);
  EXPECT_TRUE(window_->isVisible());
  prompts_->boxes.clear();
  setText("program T;\nbegin\n  debugWrite('again');\nend.\n");
  run();
  ASSERT_FALSE(prompts_->boxes.isEmpty());
  EXPECT_EQ(prompts_->boxes.back().text, kComplete);
  EXPECT_TRUE(debugText().contains(QStringLiteral("again")));
}

}  // namespace
}  // namespace tarvo::editor
