// The main window under Qt's offscreen platform: actions, menus, file handling, title rule.
#include "editor/umain.h"

#include <gtest/gtest.h>

#include <Qsci/qscilexer.h>
#include <QAction>
#include <QFile>

#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include <functional>

#include "editor/htmlexport.h"
#include "editor/recentfiles.h"
#include "editor/scripteditor.h"
#include "fakeprompts.h"
#include "tests/qtapplication.h"

namespace tarvo::editor {
namespace {

// Drives a real TfrmMain through its actions, key events and child widgets, and checks titles,
// texts, menus and the bytes on disk. A test calls open() before it touches the window; that hands
// the window a FakePrompts, which answers in place of dialogs and message boxes. The test sets
// answer or nextFile beforehand and afterwards reads what was asked from dialogs, messages, boxes
// or opened. The application object comes from a global test environment, registered during static
// initialization because widgets cannot exist without it.
[[maybe_unused]] ::testing::Environment* const kQtApplication =
    tarvo::test::AddQtApplication("editor_umain_tests");

using testing::FakePrompts;

// Reads without the Text flag, so line ends are compared byte for byte. A file that cannot be
// opened yields an empty array, which then fails the comparison with the expected text.
QByteArray readRaw(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that; a failed open ends this helper and marks the test
// as failed. The QFile closes on return, so the bytes are on disk before the window loads them.
void writeRaw(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class MainWindowTest : public ::testing::Test {
 protected:
  // Keeps a plain pointer to the prompts before their ownership moves into the window. A second
  // call in one test builds the new window first and destroys the old one after that, and prompts_
  // then points to fresh, empty records. Pointers taken from the earlier window are dead from
  // there on.
  void open(const QStringList& arguments = {}, const QString& recentFilesPath = {}) {
    auto prompts = std::make_unique<FakePrompts>();
    prompts_ = prompts.get();
    window_ = std::make_unique<TfrmMain>(arguments, std::move(prompts), recentFilesPath);
  }

  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  ScriptEditor* edit() const { return window_->editor(); }
  // Sends one key event per character to the editor, so text goes in at the caret and changes the
  // undo and modified state as typing does.
  void type(const QString& text) { QTest::keyClicks(edit(), text); }
  template <typename T>
  T* child(const char* name) const {
    // Searches the whole object tree by object name and type, and yields null when either does not
    // match. The window owns the result.
    return window_->findChild<T*>(QString::fromLatin1(name));
  }

  // Declared before window_ and so destroyed after it: the directory is still there while the
  // window closes.
  QTemporaryDir dir_;
  FakePrompts* prompts_ = nullptr;
  std::unique_ptr<TfrmMain> window_;
};

TEST_F(MainWindowTest, ActionsHaveTheirCaptionsCategoriesShortcutsAndState) {
  open();
  struct Expected {
    const char* name;
    const char* category;
    const char* caption;
    const char* shortcut;
    bool enabled;
  };
  const Expected table[] = {
      {"actFileNew", "File", "&New", "Ctrl+N", true},
      {"actFileOpen", "File", "&Open", "Ctrl+O", true},
      {"actFileSaveAs", "File", "Save &As", "F12", true},
      {"actFileSave", "File", "&Save", "Ctrl+S", true},
      {"actFileExportHTML", "File", "&Export to HTML", "Ctrl+Shift+F12", true},
      {"actFileExit", "File", "&Exit", "Alt+F4", true},
      {"actEXERun", "Execute", "&Run", "F9", true},
      {"actEXECheck", "Execute", "&Syntax Check", "Ctrl+F9", true},
      {"actEXEStop", "Execute", "S&top", "Ctrl+F2", false},  // and Escape; while a script runs
      {"actEditUndo", "Edit", "&Undo", "Ctrl+Z", false},     // nothing to undo yet
      {"actEditRedo", "Edit", "&Redo", "Ctrl+Shift+Z", false},
      {"actEditCut", "Edit", "Cu&t", "Ctrl+X", true},
      {"actEditCopy", "Edit", "&Copy", "", true},
      {"actEditPaste", "Edit", "&Paste", "Ctrl+V", true},
      {"actEditFind", "Edit", "&Find", "Ctrl+F", true},
      {"actEditReplace", "Edit", "&Replace", "Ctrl+H", true},
      {"actEditGoto", "Edit", "&Goto", "", true},
      {"actHelpContents", "Help", "&Contents", "F1", true},
      {"actHelpAbout", "Help", "&About", "Ctrl+F1", true},
      {"actInsDate", "Insert", "Insert &Date", "Alt+D", true},
      {"actInsFilename", "Insert", "Insert &Filename", "Alt+F", true},
      {"actInsDir", "Insert", "Insert &Directory", "", true},
      {"actInsFile", "Insert", "Insert From F&ile", "", true},
  };
  // findChildren also returns actions without a category, such as those behind the menus, so the
  // property picks out the ones to count. 23 is the number of rows in the table: a new action with
  // a category but no row fails here.
  int withCategory = 0;
  for (QAction* a : window_->findChildren<QAction*>())
    withCategory += a->property("category").isValid() ? 1 : 0;
  EXPECT_EQ(withCategory, 23);
  for (const Expected& e : table) {
    auto* a = child<QAction>(e.name);
    ASSERT_NE(a, nullptr) << e.name;
    EXPECT_EQ(a->property("category").toString(), QString::fromLatin1(e.category)) << e.name;
    EXPECT_EQ(a->text(), QString::fromLatin1(e.caption)) << e.name;
    // shortcut() gives just the first key of an action, so a second one such as Escape for
    // actEXEStop does not show. An empty string in the table stands for no shortcut.
    EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(e.shortcut)) << e.name;
    EXPECT_EQ(a->isEnabled(), e.enabled) << e.name;
  }
  EXPECT_TRUE(window_->actions().actFileExit->icon().isNull());
  EXPECT_FALSE(window_->actions().actFileNew->icon().isNull());
}

// Flattens a menu or tool bar into one line: "-" for a separator, the object name for a plain
// action, and for a submenu its caption with its own entries in parentheses, found by recursion. A
// submenu without entries comes out as "Open &Recent()".
QString describe(const QList<QAction*>& items) {
  QStringList out;
  for (QAction* a : items)
    out << (a->isSeparator() ? QStringLiteral("-")
            : a->menu()      ? a->text() + "(" + describe(a->menu()->actions()) + ")"
                             : a->objectName());
  return out.join(' ');
}

TEST_F(MainWindowTest, MenusAndToolBarShowTheActionsInOrder) {
  open();
  // The parentheses after Open &Recent are empty because this window was given no stored list and
  // has loaded no file.
  EXPECT_EQ(describe(window_->menuBar()->actions()),
            "&File(actFileNew - actFileOpen Open &Recent() actFileSave - actFileSaveAs "
            "actFileExportHTML - actFileExit) E&xecute(actEXERun actEXECheck - actEXEStop) "
            "&Edit(actEditUndo actEditRedo - actEditCut actEditCopy actEditPaste - actEditFind "
            "actEditReplace - actEditGoto) &Help(actHelpContents - actHelpAbout)");
  EXPECT_EQ(describe(child<QMenu>("popEditor")->actions()),
            "&Insert(actInsDate actInsFilename actInsDir - actInsFile) - actEditCut actEditCopy "
            "actEditPaste - actEditFind actEditReplace - actEditGoto");
  EXPECT_EQ(
      describe(child<QToolBar>("ToolBar1")->actions()),
      "actFileNew - actFileOpen actFileSave - actFileSaveAs - actEXERun actEXECheck actEXEStop - "
      "actEditCut actEditCopy actEditPaste - actEditFind actEditReplace - actEditGoto - "
      "actHelpContents actHelpAbout");
}

TEST_F(MainWindowTest, TitleFollowsNewLoadEditUndoAndSave) {
  writeRaw(path("job.tarvo"), "begin\nend.\n");
  open();
  EXPECT_EQ(window_->windowTitle(), "tvEditor");

  window_->LoadFile(path("job.tarvo"));
  const QString clean = "[" + path("job.tarvo") + "]";
  EXPECT_EQ(window_->windowTitle(), clean);
  EXPECT_EQ(window_->windowIconText(), "job.tarvo");

  // Line and index count from 0, so the caret stands before "end." and the later "y" is saved as
  // "yend.".
  edit()->setCursorPosition(1, 0);
  type("x");
  EXPECT_EQ(window_->windowTitle(), clean + " - (Modified)");
  // Undo back to the loaded state clears the mark without a save, so the modified state follows
  // the undo history and not merely the fact that a key was pressed.
  QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window_->windowTitle(), clean);
  type("y");
  EXPECT_EQ(window_->windowTitle(), clean + " - (Modified)");

  window_->actions().actFileSave->trigger();
  EXPECT_EQ(window_->windowTitle(), clean);
  EXPECT_EQ(readRaw(path("job.tarvo")), "begin\nyend.\n");
  EXPECT_TRUE(prompts_->dialogs.isEmpty());

  window_->actions().actFileNew->trigger();
  EXPECT_EQ(window_->windowTitle(), "tvEditor");
  EXPECT_EQ(window_->windowIconText(), "tvEditor.exe");
  EXPECT_TRUE(window_->fileName().isEmpty());
  EXPECT_TRUE(edit()->text().isEmpty());
}

TEST_F(MainWindowTest, StatusBarShowsTheCaretPlaceAndTheModifiedState) {
  writeRaw(path("job.tarvo"), "begin\nend.\n");
  open();
  window_->show();  // the text area reports caret moves as it repaints
  auto* caret = child<QLabel>("lblCaret");
  auto* modified = child<QLabel>("lblModified");
  EXPECT_EQ(caret->text(), QStringLiteral("Line 1, Col 1"));
  window_->LoadFile(path("job.tarvo"));
  edit()->setCursorPosition(1, 0);
  type("xy");
  QCoreApplication::processEvents();
  EXPECT_EQ(caret->text(), QStringLiteral("Line 2, Col 3"));
  EXPECT_EQ(modified->text(), QStringLiteral("Modified"));
  window_->actions().actFileSave->trigger();
  EXPECT_EQ(modified->text(), QString());
}

// Undo and Redo of the Edit menu, also with the focus away from the text.
TEST_F(MainWindowTest, UndoAndRedoFollowTheText) {
  open();
  const MainActions& a = window_->actions();
  EXPECT_FALSE(a.actEditUndo->isEnabled());
  type("ab");
  EXPECT_TRUE(a.actEditUndo->isEnabled());
  EXPECT_FALSE(a.actEditRedo->isEnabled());
  // The two typed characters form one undo step: a single trigger empties the text and leaves
  // nothing more to undo.
  a.actEditUndo->trigger();
  EXPECT_EQ(edit()->text(), QString());
  EXPECT_FALSE(a.actEditUndo->isEnabled());
  EXPECT_TRUE(a.actEditRedo->isEnabled());
  a.actEditRedo->trigger();
  EXPECT_EQ(edit()->text(), QStringLiteral("ab"));
}

// The list survives the window, newest first, each file once; a file that has gone leaves it.
TEST_F(MainWindowTest, RecentFilesListTheLastFilesOpened) {
  const QString store = path("recent.ini");
  for (const char* name : {"a.tarvo", "b.tarvo", "c.tarvo"})
    writeRaw(path(name), "begin\nend.\n");
  open({}, store);
  window_->LoadFile(path("a.tarvo"));
  window_->LoadFile(path("b.tarvo"));
  window_->LoadFile(path("a.tarvo"));
  // Save As puts its target on the list just as a load does. Loading a, b, a gives a, b, since the
  // repeated file moves to the front; saving as c then gives c, a, b.
  prompts_->nextFile = [this](QFileDialog&) { return path("c.tarvo"); };
  window_->actions().actFileSaveAs->trigger();
  EXPECT_EQ(window_->recentFiles().files(),
            (QStringList{path("c.tarvo"), path("a.tarvo"), path("b.tarvo")}));

  // The new window reads the store before the old one is destroyed, so the three names must have
  // been written by then and not on closing.
  open({}, store);
  ASSERT_EQ(window_->recentFiles().files().size(), 3);
  auto* menu = child<QMenu>("mnuRecent");
  ASSERT_EQ(menu->actions().size(), 3);
  // The caption starts with the position counted from 1, and the ampersand makes that digit the
  // access key.
  EXPECT_EQ(menu->actions()[1]->text(), "&2 " + path("a.tarvo"));
  // Opening a from the menu moves it to the front, so the order becomes a, c, b and b stays at
  // index 2 for the step below.
  menu->actions()[1]->trigger();
  EXPECT_EQ(window_->fileName(), path("a.tarvo"));

  QFile::remove(path("b.tarvo"));
  // The file is gone: the window reports it, keeps the file it had open and drops b from the list,
  // leaving a, c.
  menu->actions()[2]->trigger();
  EXPECT_EQ(window_->fileName(), path("a.tarvo"));
  ASSERT_EQ(prompts_->boxes.size(), 1);
  EXPECT_EQ(prompts_->boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(window_->recentFiles().files(), (QStringList{path("a.tarvo"), path("c.tarvo")}));

  // Adds two more distinct names than the list may hold, on top of the two still in it, so the
  // oldest must fall out.
  for (int i = 0; i < RecentFiles::kMaxFiles + 2; ++i) {
    const QString name = path("n") + QString::number(i) + ".tarvo";
    writeRaw(name, "");
    window_->LoadFile(name);
  }
  EXPECT_EQ(window_->recentFiles().files().size(), RecentFiles::kMaxFiles);
}

TEST_F(MainWindowTest, TextFontIsAFixedPitchFamilyOfThisSystem) {
  open();
  const QFont font = edit()->lexer()->font(0);
  // QFont keeps the name it was asked for even when Qt substitutes another font, so the name is
  // looked up among the installed families. QFontInfo below tells about the font really used.
  EXPECT_TRUE(QFontDatabase::families().contains(font.family(), Qt::CaseInsensitive))
      << font.family().toStdString();
  EXPECT_TRUE(QFontInfo(font).fixedPitch()) << font.family().toStdString();
}

TEST_F(MainWindowTest, SaveOfAnUnsavedTextOpensSaveAs) {
  open();
  type("begin end.");
  window_->actions().actFileSave->trigger();  // cancelled
  // With no nextFile set the fake dialog counts as cancelled, so the text must stay unnamed and
  // modified.
  EXPECT_EQ(prompts_->dialogs, QStringList{"dlgSave"});
  EXPECT_TRUE(window_->fileName().isEmpty());
  EXPECT_TRUE(edit()->isModified());

  const QString target = path("new.tarvo");
  prompts_->nextFile = [&](QFileDialog&) { return target; };
  window_->actions().actFileSave->trigger();
  EXPECT_EQ(window_->fileName(), target);
  EXPECT_FALSE(edit()->isModified());
  // The typed text has no line end; saving adds one.
  EXPECT_EQ(readRaw(target), "begin end.\n");

  // From now on Save writes there without asking.
  prompts_->nextFile = [](QFileDialog&) -> QString {
    // A lambda that returns a value cannot use the ASSERT macros, hence ADD_FAILURE and an empty
    // name.
    ADD_FAILURE() << "Save asked for a name";
    return {};
  };
  type("x");
  window_->actions().actFileSave->trigger();
  // The "x" lands directly after "end.", with one line end after it: the one added by the first
  // save did not become part of the edited text.
  EXPECT_EQ(readRaw(target), "begin end.x\n");
  EXPECT_EQ(prompts_->dialogs.size(), 2);
}

TEST_F(MainWindowTest, SaveDialogsAreSetUpForScripts) {
  open();
  auto* save = child<QFileDialog>("dlgSave");
  EXPECT_EQ(save->defaultSuffix(), "tarvo");
  // With this option the dialog itself accepts an existing file without a question; the HTML
  // dialog below keeps Qt's own question.
  EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(save->nameFilters(), QStringList{"Tarvo Files (*.tarvo)"});
  auto* html = child<QFileDialog>("dlgHTML");
  EXPECT_EQ(html->windowTitle(), "Export Script as HTML");
  EXPECT_EQ(html->defaultSuffix(), "html");
  EXPECT_FALSE(html->testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(MainWindowTest, StartupArgumentOpensTheFileOrReportsIt) {
  writeRaw(path("start.tarvo"), "program Start;\r\n");
  open({path("start.tarvo"), path("ignored.tarvo")});
  // Just the first argument is opened. Loading drops the final line end, here "\r\n", and does not
  // count as an edit.
  EXPECT_EQ(edit()->text(), "program Start;");
  EXPECT_EQ(window_->fileName(), path("start.tarvo"));
  EXPECT_FALSE(edit()->isModified());
  EXPECT_TRUE(prompts_->messages.isEmpty());

  open({path("missing.tarvo")});
  // The report is already there when open() returns, so it is made while the window is
  // constructed; that is why the prompts go in through the constructor.
  ASSERT_EQ(prompts_->messages.size(), 1);
  EXPECT_TRUE(prompts_->messages.first().contains(path("missing.tarvo")));
  EXPECT_TRUE(edit()->text().isEmpty());
  EXPECT_TRUE(window_->fileName().isEmpty());
  EXPECT_EQ(window_->windowTitle(), "tvEditor");
}

TEST_F(MainWindowTest, CtrlNBelongsToTheEditorWhileItHasTheFocus) {
  open();
  window_->show();
  window_->activateWindow();
  // Shortcuts are delivered to the active window, so the key presses below need the activation to
  // have taken effect.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  type("ab");
  edit()->setCursorPosition(0, 1);
  edit()->setFocus();
  // With the caret between "a" and "b" the key breaks the line there. Had it reached actFileNew,
  // the text would not have become "a\nb".
  QTest::keyClick(edit(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(edit()->text(), "a\nb");

  auto* messages = child<QTreeWidget>("lvMessages");
  messages->setFocus();
  prompts_->answer = QMessageBox::Discard;
  // The same key now comes from a widget that does not use it, so it triggers New; the changed
  // text brings up the question, answered with Discard.
  QTest::keyClick(messages, Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(edit()->text().isEmpty());
}

TEST_F(MainWindowTest, NewAsksBeforeDroppingChangesAndClearsTheToolArea) {
  open();
  auto* debug = child<QPlainTextEdit>("memDebug");
  EXPECT_EQ(debug->toPlainText(), "Debug text will appear here (Read Only)...");
  type("keep me");
  prompts_->answer = QMessageBox::Cancel;
  window_->actions().actFileNew->trigger();
  EXPECT_EQ(edit()->text(), "keep me");
  EXPECT_EQ(prompts_->messages.size(), 1);

  prompts_->answer = QMessageBox::Discard;
  // The tree takes ownership of the item. It is there so that the count of 0 below proves the
  // clearing.
  child<QTreeWidget>("lvMessages")->addTopLevelItem(new QTreeWidgetItem({"Error"}));
  window_->actions().actFileNew->trigger();
  EXPECT_TRUE(edit()->text().isEmpty());
  EXPECT_EQ(child<QTreeWidget>("lvMessages")->topLevelItemCount(), 0);
  EXPECT_TRUE(debug->toPlainText().isEmpty());
  EXPECT_TRUE(child<QPlainTextEdit>("memDecompiler")->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, ExportWritesTheHighlightedDocument) {
  open();
  type("begin end.");
  const QString target = path("out.html");
  prompts_->nextFile = [&](QFileDialog&) { return target; };
  window_->actions().actFileExportHTML->trigger();
  EXPECT_EQ(prompts_->dialogs, QStringList{"dlgHTML"});
  // A text without a file name is exported under the title "Untitled"; once loaded from a file,
  // the title is the file name without its directory.
  EXPECT_EQ(readRaw(target).toStdString(), exportHtml("begin end.", "Untitled"));

  writeRaw(path("named.tarvo"), "x\n");
  window_->LoadFile(path("named.tarvo"));
  window_->actions().actFileExportHTML->trigger();
  EXPECT_EQ(readRaw(target).toStdString(), exportHtml("x", "named.tarvo"));

  prompts_->nextFile = nullptr;  // cancelled: nothing written
  // Removes the earlier export, so that a file found below could come just from the cancelled one.
  QFile::remove(target);
  window_->actions().actFileExportHTML->trigger();
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(MainWindowTest, HelpContentsOpensTheInstalledManual) {
  open();
  window_->actions().actHelpContents->trigger();
  ASSERT_EQ(prompts_->opened.size(), 1);
  EXPECT_TRUE(prompts_->opened.first().isLocalFile());
  // The directory before /share depends on where the program runs, so just the end of the path is
  // compared.
  EXPECT_TRUE(prompts_->opened.first().toLocalFile().endsWith("/share/tarvo/help/index.html"));
}

// Beside this test program no reference is installed: a word under the cursor then opens the
// contents too, never nothing.
TEST_F(MainWindowTest, HelpOnAWordWithoutAReferenceOpensTheContents) {
  open();
  window_->editor()->setText(QStringLiteral("fileCopy('a', 'b', True);"));
  // Index 3 lies inside "fileCopy", so there is a word to look up.
  window_->editor()->setCursorPosition(0, 3);
  window_->actions().actHelpContents->trigger();
  ASSERT_EQ(prompts_->opened.size(), 1);
  EXPECT_TRUE(prompts_->opened.first().toLocalFile().endsWith("/share/tarvo/help/index.html"));
}

}  // namespace
}  // namespace tarvo::editor
