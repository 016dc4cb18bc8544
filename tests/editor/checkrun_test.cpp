// Syntax Check and Run from the main window: the messages list, its navigation, the debug
// output, the listing and the boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <optional>
#include <string>

#include "editor/messagelist.h"
#include "editor/scriptrun.h"
#include "engine/executor/listing.h"
#include "host/debugoutput.h"
#include "host/runtime.h"
#include "mainwindow.h"
#include "tests/qtapplication.h"

namespace tarvo::editor {
namespace {

// The tests put a script into the main window, trigger its check or run action and read the result
// from the widgets: message rows, debug output, listing and the boxes recorded by the fake
// prompts. Where a test needs to know what a script does apart from the window, it compiles the
// same text in a runtime of its own. The last test calls runScript directly, with no window, to
// see events handled during a run. This variable exists only to register the Qt application with
// the test program.
[[maybe_unused]] ::testing::Environment* const kQtApplication =
    tarvo::test::AddQtApplication("editor_checkrun_tests");

const QString kOk = QStringLiteral("Syntax Check, OK");
const QString kComplete = QStringLiteral("Script execution complete, successfully!");

// The unknown x stands at row 4, column 3. The valid debugWrite before it would leave output if
// any of the script ran.
const char kSyntaxError[] =
    "program T;\n"
    "begin\n"
    "  debugWrite('before');\n"
    "  x := 1;\n"
    "end.\n";
// Compiles with a hint only: the variable is never used.
const char kHintsOnly[] =
    "program T;\n"
    "var unused: Integer;\n"
    "begin\n"
    "  debugWrite('hello');\n"
    "end.\n";
// Compiles cleanly and stops at row 6 on the division by zero, so "one" is written and "two" is
// not.
const char kRunTimeError[] =
    "program T;\n"
    "var i, j: Integer;\n"
    "begin\n"
    "  debugWrite('one');\n"
    "  i := 0;\n"
    "  j := 10 div i;\n"
    "  debugWrite('two');\n"
    "end.\n";

// Produces the expected listing without the window: a separate runtime compiles the text, and the
// compiled code is turned into readable form.
std::string listingOf(const QString& text) {
  host::TfrmRuntime runtime;
  runtime.sysScript.Script = host::SplitLines(text.toStdString());
  EXPECT_TRUE(runtime.sysScript.Compile());
  std::string compiled;
  std::string listing;
  runtime.sysScript.CompiledCode(compiled);
  EXPECT_TRUE(executor::ContainerToText(compiled, listing));
  return listing;
}

class CheckRunTest : public testing::MainWindowFixture {
 protected:
  // The text as if it had been saved: a run then asks nothing first.
  void setText(const char* text) {
    edit()->setText(QString::fromLatin1(text));
    edit()->setModified(false);
  }
  void check() { window_->actions().actEXECheck->trigger(); }
  void run() { window_->actions().actEXERun->trigger(); }
  QTreeWidget* list() const { return child<QTreeWidget>("lvMessages"); }
  QString debugText() const { return child<QPlainTextEdit>("memDebug")->toPlainText(); }
  QString listing() const { return child<QPlainTextEdit>("memDecompiler")->toPlainText(); }
  QStringList row(int i) const {
    QTreeWidgetItem* item = list()->topLevelItem(i);
    return {item->text(0), item->text(1), item->text(2), item->text(3)};
  }
  void doubleClickRow(int i) {
    QTreeWidgetItem* item = list()->topLevelItem(i);
    list()->setCurrentItem(item);
    emit list()->itemDoubleClicked(item, 0);
  }
  QString statusBarText() const { return window_->statusBar()->currentMessage(); }
  void selectOtherTab() { child<QTabWidget>("pcTools")->setCurrentIndex(2); }
  int currentTab() const { return child<QTabWidget>("pcTools")->currentIndex(); }
};

TEST_F(CheckRunTest, SyntaxErrorFillsOneRowPerMessageAndDoubleClickGoesThere) {
  setText(kSyntaxError);
  selectOtherTab();
  check();
  EXPECT_TRUE(prompts_->boxes.isEmpty());
  EXPECT_EQ(currentTab(), 0);
  ASSERT_EQ(list()->topLevelItemCount(), 1);
  EXPECT_EQ(row(0), (QStringList{"Error", "3", "4", "Unknown identifier 'x'"}));

  // A person's double-click: the first click selects the row, the second is the double-click.
  const QPoint at = list()->visualItemRect(list()->topLevelItem(0)).center();
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
  int line = -1, index = -1;
  edit()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(index, 2);
}

TEST_F(CheckRunTest, RunOfATextThatDoesNotCompileListsTheMessagesAndNoListing) {
  setText(kHintsOnly);
  run();
  // The first run must have filled the listing; otherwise finding it empty later would not prove
  // that the failed run cleared it.
  ASSERT_FALSE(listing().isEmpty());
  // Drops the completion box of the first run, so that the check below speaks of the second run
  // only.
  prompts_->boxes.clear();
  setText(kSyntaxError);
  run();
  EXPECT_TRUE(prompts_->boxes.isEmpty());
  ASSERT_EQ(list()->topLevelItemCount(), 1);
  EXPECT_EQ(row(0).first(), QStringLiteral("Error"));
  EXPECT_TRUE(listing().isEmpty());
  EXPECT_TRUE(debugText().isEmpty());
}

TEST_F(CheckRunTest, HintsOnlyCheckAndRunSucceed) {
  {
    host::TfrmRuntime runtime;  // the script really has a hint for the list to leave out
    runtime.sysScript.Script = host::SplitLines(kHintsOnly);
    ASSERT_TRUE(runtime.sysScript.Compile());
    ASSERT_GT(runtime.sysScript.MessageCount(), 0u);
  }
  setText(kHintsOnly);
  check();
  ASSERT_EQ(prompts_->boxes.size(), 1);
  EXPECT_EQ(prompts_->boxes[0].text, kOk);
  EXPECT_EQ(prompts_->boxes[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(list()->topLevelItemCount(), 0);
  // A check compiles without running and leaves the listing empty; the run below is what produces
  // output.
  EXPECT_TRUE(listing().isEmpty());

  run();
  ASSERT_EQ(prompts_->boxes.size(), 2);
  EXPECT_EQ(prompts_->boxes[1].text, kComplete);
  EXPECT_EQ(list()->topLevelItemCount(), 0);
  EXPECT_TRUE(debugText().contains(QStringLiteral("hello")));
}

TEST_F(CheckRunTest, RunTimeErrorIsAnErrorRowWithTheStoppingPlace) {
  setText(kRunTimeError);
  run();
  EXPECT_TRUE(prompts_->boxes.isEmpty());
  ASSERT_EQ(list()->topLevelItemCount(), 1);
  EXPECT_EQ(row(0), (QStringList{"Error", "3", "6", "divide by Zero"}));
  EXPECT_EQ(list()->currentItem(), list()->topLevelItem(0));
  // The whole stopping line is selected, with its line break.
  EXPECT_EQ(edit()->selectedText(), QStringLiteral("  j := 10 div i;\n"));
  EXPECT_TRUE(debugText().contains(QStringLiteral("one")));
  EXPECT_FALSE(debugText().contains(QStringLiteral("two")));
  // The program did run: its listing is there.
  EXPECT_FALSE(listing().isEmpty());
}

TEST_F(CheckRunTest, ListingIsThatOfTheCodeThatRan) {
  setText(kHintsOnly);
  run();
  const QString first = listing();
  setText(kRunTimeError);
  run();
  const QString second = listing();
  // If both scripts had the same listing, a stale one left from the first run would pass the
  // comparison below.
  EXPECT_NE(first, second);
  // The listing is generated with CR LF line ends, while the text box returns its text with plain
  // line feeds.
  EXPECT_EQ(second, QString::fromStdString(listingOf(kRunTimeError)).replace("\r\n", "\n"));
}

TEST_F(CheckRunTest, MissingIncludeFileEndsInTheErrorBoxWithClearedViews) {
  setText(kHintsOnly);
  run();
  ASSERT_FALSE(listing().isEmpty());
  prompts_->boxes.clear();
  setText("program T;\n{$I nowhere.inc}\nbegin\nend.\n");
  run();
  // A missing include file is reported in a critical box rather than as a row, and the views
  // filled by the earlier run are emptied too.
  ASSERT_EQ(prompts_->boxes.size(), 1);
  EXPECT_TRUE(
      prompts_->boxes[0].text.startsWith(QStringLiteral("Unable to find file 'nowhere.inc'")))
      << prompts_->boxes[0].text.toStdString();
  EXPECT_EQ(prompts_->boxes[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(listing().isEmpty());
  EXPECT_TRUE(debugText().isEmpty());
  EXPECT_EQ(list()->topLevelItemCount(), 0);

  check();
  ASSERT_EQ(prompts_->boxes.size(), 2);
  EXPECT_EQ(prompts_->boxes[1].icon, QMessageBox::Critical);
}

TEST_F(CheckRunTest, IncludeFilesAreFoundBesideTheSavedScript) {
  QFile include(path("shared.inc"));
  ASSERT_TRUE(include.open(QIODevice::WriteOnly));
  include.write("procedure Greet;\nbegin\n  debugWrite('from include');\nend;\n");
  // Closing writes out the buffered text before the window reads the files.
  include.close();
  QFile script(path("main.tarvo"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("program T;\n{$I shared.inc}\nbegin\n  Greet;\nend.\n");
  script.close();
  // Loading from disk gives the script a folder, which is where shared.inc is looked for.
  window_->LoadFile(path("main.tarvo"));
  run();
  ASSERT_EQ(prompts_->boxes.size(), 1);
  EXPECT_EQ(prompts_->boxes[0].text, kComplete);
  EXPECT_TRUE(debugText().contains(QStringLiteral("from include")));
}

void writeFile(const QString& path, const char* text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// Messages about an include file name it and open it; the rows stay and lead back to the main
// file. Open clears them.
TEST_F(CheckRunTest, IncludeFileMessagesNameAndOpenTheirFile) {
  writeFile(path("broken.inc"), "procedure Greet;\nbegin\n  debugWrite(nope);\nend;\n");
  writeFile(path("main.tarvo"), "program T;\n{$I broken.inc}\nbegin\n  Greet;\nend.\n");
  window_->LoadFile(path("main.tarvo"));
  check();
  ASSERT_EQ(list()->topLevelItemCount(), 1);
  EXPECT_EQ(row(0), (QStringList{"Error", "14", "3", "Unknown identifier 'nope'"}));
  EXPECT_EQ(list()->topLevelItem(0)->text(4), QStringLiteral("broken.inc"));
  EXPECT_EQ(messageFile(*list()->topLevelItem(0)), path("broken.inc"));

  doubleClickRow(0);
  EXPECT_EQ(window_->fileName(), path("broken.inc"));
  int line = -1, index = -1;
  edit()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(index, 13);
  EXPECT_EQ(list()->topLevelItemCount(), 1);

  // A run-time error in the include: the main text's selection stays, the row names the file.
  writeFile(path("fails.inc"),
            "procedure Fail;\nvar z: Integer;\nbegin\n  z := 0;\n  z := 5 div z;\nend;\n");
  writeFile(path("run.tarvo"), "program T;\n{$I fails.inc}\nbegin\n  Fail;\nend.\n");
  window_->LoadFile(path("run.tarvo"));
  run();
  ASSERT_EQ(list()->topLevelItemCount(), 1);
  EXPECT_EQ(row(0), (QStringList{"Error", "3", "5", "divide by Zero"}));
  EXPECT_EQ(list()->topLevelItem(0)->text(4), QStringLiteral("fails.inc"));
  EXPECT_FALSE(edit()->hasSelectedText());
  doubleClickRow(0);
  EXPECT_EQ(window_->fileName(), path("fails.inc"));
  edit()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 4);

  prompts_->nextFile = [this](QFileDialog&) { return path("main.tarvo"); };
  window_->actions().actFileOpen->trigger();
  EXPECT_EQ(window_->fileName(), path("main.tarvo"));
  EXPECT_EQ(list()->topLevelItemCount(), 0);
}

// The messages of the main text lead back to it from an include that a row opened.
TEST_F(CheckRunTest, MainFileRowsReopenTheMainFile) {
  writeFile(path("ok.inc"), "procedure Greet;\nbegin\nend;\n");
  writeFile(path("main.tarvo"), "program T;\n{$I ok.inc}\nbegin\n  Greet\n  Greet;\nend.\n");
  window_->LoadFile(path("main.tarvo"));
  window_->LoadFile(path("ok.inc"));
  window_->LoadFile(path("main.tarvo"));
  check();
  ASSERT_EQ(list()->topLevelItemCount(), 1);
  EXPECT_EQ(list()->topLevelItem(0)->text(4), QString());
  window_->LoadFile(path("ok.inc"));
  doubleClickRow(0);
  EXPECT_EQ(window_->fileName(), path("main.tarvo"));
}

// The script runs on; the window answers, shows that it runs and lets only Stop be pressed.
TEST_F(CheckRunTest, StopEndsAnEndlessLoop) {
  setText(
      "program T;\nvar i: Integer;\nbegin\n  debugWrite('looping');\n  i := 0;\n"
      "  while True do\n  begin\n    i := i + 1;\n  end;\nend.\n");
  bool sawRunning = false;
  QTimer::singleShot(200, window_.get(), [&] {
    sawRunning = window_->running();
    EXPECT_FALSE(window_->actions().actEXERun->isEnabled());
    EXPECT_FALSE(window_->actions().actFileOpen->isEnabled());
    EXPECT_TRUE(window_->actions().actEXEStop->isEnabled());
    EXPECT_TRUE(edit()->isReadOnly());
    EXPECT_TRUE(statusBarText().startsWith(QStringLiteral("Running")));
    edit()->setFocus();
    QTest::keyClick(edit(), Qt::Key_Escape);
  });
  run();
  EXPECT_TRUE(sawRunning);
  EXPECT_FALSE(window_->running());
  EXPECT_TRUE(prompts_->boxes.isEmpty());  // no success box after a stop
  ASSERT_EQ(list()->topLevelItemCount(), 1);
  EXPECT_EQ(row(0).first(), QStringLiteral("Stopped"));
  EXPECT_EQ(statusBarText(), QStringLiteral("Script stopped."));
  EXPECT_TRUE(debugText().contains(QStringLiteral("looping")));
  EXPECT_TRUE(window_->actions().actEXERun->isEnabled());
  EXPECT_FALSE(window_->actions().actEXEStop->isEnabled());
  EXPECT_FALSE(edit()->isReadOnly());

  // Ctrl+F2 stops as well, here a loop on one line.
  setText("program T;\nbegin\n  while True do ;\nend.\n");
  QTimer::singleShot(100, window_.get(),
                     [this] { QTest::keyClick(edit(), Qt::Key_F2, Qt::ControlModifier); });
  run();
  ASSERT_EQ(list()->topLevelItemCount(), 1);
  EXPECT_EQ(row(0).first(), QStringLiteral("Stopped"));
}

TEST_F(CheckRunTest, RunOffersToSaveAModifiedText) {
  writeFile(path("job.tarvo"), "program T;\nbegin\n  debugWrite('old');\nend.\n");
  window_->LoadFile(path("job.tarvo"));
  edit()->setText(QStringLiteral("program T;\nbegin\n  debugWrite('new');\nend.\n"));
  prompts_->answer = QMessageBox::Cancel;
  run();
  ASSERT_EQ(prompts_->boxes.size(), 1);
  EXPECT_TRUE(prompts_->boxes[0].text.contains(QStringLiteral("Save them before running?")));
  EXPECT_FALSE(debugText().contains(QStringLiteral("new")));  // nothing ran

  prompts_->answer = QMessageBox::No;
  run();
  EXPECT_TRUE(debugText().contains(QStringLiteral("new")));
  EXPECT_TRUE(edit()->isModified());

  prompts_->answer = QMessageBox::Save;
  run();
  EXPECT_FALSE(edit()->isModified());
  QFile saved(path("job.tarvo"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().contains("'new'"));
  EXPECT_TRUE(debugText().contains(QStringLiteral("new")));
}

// The shipped examples start with an interpreter line; they check as they run under tvRun.
TEST_F(CheckRunTest, ExamplesWithAnInterpreterLineCheckAndRun) {
  for (const char* name :
       {"hello.tarvo", "buildsteps.tarvo", "filesizes.tarvo", "buildhistory.tarvo"}) {
    SCOPED_TRACE(name);
    window_->LoadFile(QStringLiteral(TARVO_EXAMPLES "/") + QString::fromLatin1(name));
    ASSERT_TRUE(edit()->text().startsWith(QStringLiteral("#!")));
    prompts_->boxes.clear();
    check();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    ASSERT_EQ(prompts_->boxes.size(), 1);
    EXPECT_EQ(prompts_->boxes[0].text, kOk);
  }
  // Running the build example would leave its log in the source tree; the greeting runs.
  window_->LoadFile(QStringLiteral(TARVO_EXAMPLES "/hello.tarvo"));
  prompts_->boxes.clear();
  run();
  EXPECT_EQ(list()->topLevelItemCount(), 0);
  ASSERT_EQ(prompts_->boxes.size(), 1);
  EXPECT_EQ(prompts_->boxes[0].text, kComplete);
  EXPECT_TRUE(debugText().contains(QStringLiteral("Hello from Tarvo!")));
}

// The window gets its timers and paint requests while the script still runs.
TEST(EventPumpTest, EventsAreHandledDuringTheRun) {
  std::optional<std::string> seen;
  QTimer::singleShot(0, [&seen] { seen = host::DebugOutput(); });
  EventPump pump(std::chrono::milliseconds(0));
  ScriptSource source;
  source.lines = QString::fromLatin1(
                     "program T;\nvar i: Integer;\nbegin\n  for i := 1 to 3 do\n"
                     "    debugWrite('step');\n  debugWrite('end');\nend.\n")
                     .split('\n');
  ScriptOutcome outcome = runScript(source, [&pump] {
    pump();
    return true;
  });
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->find("end"), std::string::npos);
  EXPECT_TRUE(outcome.debugText.contains(QStringLiteral("end")));
}

}  // namespace
}  // namespace tarvo::editor
