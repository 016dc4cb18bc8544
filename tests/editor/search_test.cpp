// Find, Replace, Replace All, Goto and the Insert commands of the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "editor/searchdialogs.h"
#include "mainwindow.h"
#include "tests/qtapplication.h"

namespace tarvo::editor {
namespace {

// Triggers the main window's search, goto and insert commands through their actions and dialog
// buttons, then checks the editor's text, selection and caret. Find and Replace stay open beside
// the window, so tests fill them in and click directly. Goto and the file choosers block, so their
// answers are installed in the fake prompts before the action is triggered. Message boxes are
// recorded there as well. The search position lives on between clicks, which makes the order of
// clicks part of each test; tests that need a fresh state call SetUp again.
[[maybe_unused]] ::testing::Environment* const kQtApplication =
    tarvo::test::AddQtApplication("editor_search_tests");

const QString kNotFound = QStringLiteral("Text was not found!");

// A match on a single line as a half-open range, with line and indexes counted from 0.
struct Selection {
  int line;
  int from;
  int to;
  bool operator==(const Selection&) const = default;
};

// GoogleTest finds this operator through the type's namespace and prints readable positions when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Selection& s) {
  return out << "line " << s.line << " [" << s.from << ", " << s.to << ")";
}

class SearchTest : public testing::MainWindowFixture {
 protected:
  // Both dialogs share one class, so the object name tells them apart.
  SearchDialog* findDialog() const { return child<SearchDialog>("dlgFind"); }
  SearchDialog* replaceDialog() const { return child<SearchDialog>("dlgReplace"); }

  // Sets the case option on each call, so a value left by an earlier search cannot carry over.
  void findNext(const QString& text, bool matchCase = false) {
    window_->actions().actEditFind->trigger();
    findDialog()->setFindText(text);
    findDialog()->setMatchCase(matchCase);
    findDialog()->findNextButton()->click();
  }
  // Fills in the fields without clicking, as the tests differ in the button they press next.
  void prepareReplace(const QString& find, const QString& by) {
    window_->actions().actEditReplace->trigger();
    replaceDialog()->setFindText(find);
    replaceDialog()->setReplaceText(by);
  }
  Selection selection() const {
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    edit()->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    // The result has room for one line, so a selection across lines is reported as a failure.
    // Without a selection QScintilla gives -1 for all four values, which equals no expected match.
    EXPECT_EQ(lineFrom, lineTo);
    return {lineFrom, indexFrom, indexTo};
  }
  // Comparing the whole list checks the number of boxes along with their texts.
  QStringList boxTexts() const {
    QStringList texts;
    for (const testing::ShownBox& b : prompts_->boxes)
      texts << b.text;
    return texts;
  }
};

TEST_F(SearchTest, DialogsAreNonModal) {
  window_->actions().actEditFind->trigger();
  window_->actions().actEditReplace->trigger();
  EXPECT_TRUE(findDialog()->isVisible());
  EXPECT_FALSE(findDialog()->isModal());
  EXPECT_TRUE(replaceDialog()->isVisible());
  EXPECT_FALSE(replaceDialog()->isModal());
  // A dialog run through the modal prompt would have left its object name here.
  EXPECT_TRUE(prompts_->dialogs.isEmpty());
}

TEST_F(SearchTest, SearchingAgainAfterTheLastMatchFailsOnceThenStartsAtTheTop) {
  edit()->setText(QStringLiteral("alpha beta\nbeta gamma"));
  findNext(QStringLiteral("beta"));
  EXPECT_EQ(selection(), (Selection{0, 6, 10}));
  findDialog()->findNextButton()->click();
  EXPECT_EQ(selection(), (Selection{1, 0, 4}));
  EXPECT_TRUE(prompts_->boxes.isEmpty());
  findDialog()->findNextButton()->click();
  ASSERT_EQ(prompts_->boxes.size(), 1);
  EXPECT_EQ(prompts_->boxes[0].text, kNotFound);
  EXPECT_EQ(prompts_->boxes[0].title, QStringLiteral("Find"));
  EXPECT_EQ(prompts_->boxes[0].icon, QMessageBox::Warning);
  // The miss put the search position back to the start, so this click finds the first match again.
  findDialog()->findNextButton()->click();
  EXPECT_EQ(selection(), (Selection{0, 6, 10}));
}

TEST_F(SearchTest, MatchCaseDecides) {
  edit()->setText(QStringLiteral("BEGIN Begin"));
  findNext(QStringLiteral("begin"));
  EXPECT_EQ(selection(), (Selection{0, 0, 5}));
  findNext(QStringLiteral("begin"), true);  // "Begin" follows, but not in this case
  EXPECT_EQ(boxTexts(), QStringList{kNotFound});
  // The search begins at the top again after the miss and passes over "BEGIN", whose case differs.
  findNext(QStringLiteral("Begin"), true);
  EXPECT_EQ(selection(), (Selection{0, 6, 11}));
}

TEST_F(SearchTest, EmptyFindTextFindsNothing) {
  edit()->setText(QStringLiteral("text"));
  // An empty text would match at every position; it has to count as a miss instead.
  findNext(QString());
  EXPECT_EQ(boxTexts(), QStringList{kNotFound});
}

TEST_F(SearchTest, PositionsCountCharactersAndTwoPerLineBreak) {
  // Letters of two and three bytes, and one beyond the basic plane (two 16-bit units).
  edit()->setText(QStringLiteral("\u00e4\u20ac\U0001F600 x\n\u00e4x x"));
  // The four characters before "x" count one each and give index 4, although they fill five 16-bit
  // units and ten UTF-8 bytes. Mixing up the units would select the wrong place.
  findNext(QStringLiteral("x"));
  EXPECT_EQ(selection(), (Selection{0, 4, 5}));
  EXPECT_EQ(edit()->selectedText(), QStringLiteral("x"));
  // A start position too far on would miss the "x" at index 1 and select the one at index 3.
  findDialog()->findNextButton()->click();
  EXPECT_EQ(selection(), (Selection{1, 1, 2}));

  // Sets the fixture up afresh, so the search above has no influence on the replacement.
  SetUp();
  edit()->setText(QStringLiteral("\u00e4\U0001F600x\U0001F600x"));
  // The new text is longer and holds the searched one, so the second match moves and the first
  // must not be found again inside its replacement.
  prepareReplace(QStringLiteral("x"), QStringLiteral("[x]"));
  replaceDialog()->replaceAllButton()->click();
  EXPECT_EQ(edit()->text(), QStringLiteral("\u00e4\U0001F600[x]\U0001F600[x]"));
  EXPECT_EQ(boxTexts(), QStringList{"2  replacements made."});
}

TEST_F(SearchTest, AnEditBeforeTheLastMatchDoesNotMoveTheSearchPosition) {
  edit()->setText(QStringLiteral("one two one two"));
  findNext(QStringLiteral("two"));
  EXPECT_EQ(selection(), (Selection{0, 4, 7}));
  // Six characters move the first "two" from 4 to 10. A search position that moved along would be
  // 13 and would find the second one at 18.
  edit()->insertAt(QStringLiteral("XXXXXX"), 0, 0);
  edit()->setCursorPosition(0, 0);
  findDialog()->findNextButton()->click();
  // The search goes on from offset 7 of the new text, which finds the first "two" again.
  EXPECT_EQ(selection(), (Selection{0, 10, 13}));
}

TEST_F(SearchTest, ReplaceAllCountsEveryOccurrenceThatWasThereOnce) {
  struct Case {
    const char* text;
    const char* find;
    const char* by;
    const char* result;
    int count;
  };
  // "concat" contains "cat", so searching replaced text again would never end. In "aaaa" the
  // matches at 0 and 2 do not overlap, which gives "aa" and a count of 2; that result is itself a
  // match but stays. The last case relies on letter case being ignored unless the option is set.
  const Case cases[] = {
      {"cat cat\ncat", "cat", "concat", "concat concat\nconcat", 3},  // longer, holds the word
      {"word word word", "word", "w", "w w w", 3},                    // shorter
      {"aaaa", "aa", "a", "aa", 2},
      {"once here", "once", "twice", "twice here", 1},
      {"nothing", "absent", "x", "nothing", 0},
      {"Mixed MIXED mixed", "mixed", "m", "m m m", 3},
  };
  for (const Case& c : cases) {
    // Each case expects exactly one recorded box, so the fixture is set up anew.
    SetUp();
    edit()->setText(QString::fromLatin1(c.text));
    prepareReplace(QString::fromLatin1(c.find), QString::fromLatin1(c.by));
    replaceDialog()->replaceAllButton()->click();
    EXPECT_EQ(edit()->text(), QString::fromLatin1(c.result)) << c.text;
    ASSERT_EQ(prompts_->boxes.size(), 1) << c.text;
    EXPECT_EQ(prompts_->boxes[0].text, QString::number(c.count) + "  replacements made.");
    EXPECT_EQ(prompts_->boxes[0].title, QStringLiteral("Replace"));
    EXPECT_EQ(prompts_->boxes[0].icon, QMessageBox::Information);
    // One undo must take back all replacements together. Where nothing was replaced there is
    // nothing to take back, and the text stays as set.
    edit()->undo();
    EXPECT_EQ(edit()->text(), QString::fromLatin1(c.text)) << "one undo step: " << c.text;
  }
}

// The desktop gives the focus back to the text's window when the box closes; the dialog takes
// it back, so Enter searches again and the old match, no longer selected, stays as it was.
TEST_F(SearchTest, EnterAfterNotFoundLeavesTheTextAlone) {
  const QString text = QStringLiteral("alpha beta");
  edit()->setText(text);
  findNext(QStringLiteral("beta"));
  ASSERT_TRUE(QTest::qWaitForWindowActive(findDialog()));
  // The fake prompt calls this before it returns its answer, so the focus moves while the box
  // still counts as open. The assertion inside leaves just the lambda, not the test.
  prompts_->whileAsking = [this](QMessageBox&) {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    edit()->setFocus();
  };
  findDialog()->findNextButton()->click();
  ASSERT_EQ(boxTexts(), QStringList{kNotFound});
  EXPECT_EQ(prompts_->boxes[0].parent, findDialog());
  // The miss drops the old selection, so a stray key has no match to overwrite.
  EXPECT_FALSE(edit()->hasSelectedText());
  ASSERT_TRUE(QTest::qWaitForWindowActive(findDialog()));
  // The key goes to whichever widget has the focus. Had the editor kept it, Enter would put a line
  // break into the text.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(edit()->text(), text);
  EXPECT_EQ(selection(), (Selection{0, 6, 10}));  // Enter was Find Next, from the top again
}

TEST_F(SearchTest, ReplaceWithoutASearchReplacesWhatItsOwnSearchFinds) {
  edit()->setText(QStringLiteral("a-b a-b"));
  prepareReplace(QStringLiteral("a-b"), QStringLiteral("X"));
  // No match is selected yet, so one click both searches and replaces; each further click takes
  // the next occurrence.
  replaceDialog()->replaceButton()->click();
  EXPECT_EQ(edit()->text(), QStringLiteral("X a-b"));
  replaceDialog()->replaceButton()->click();
  EXPECT_EQ(edit()->text(), QStringLiteral("X X"));
  EXPECT_TRUE(prompts_->boxes.isEmpty());
  replaceDialog()->replaceButton()->click();
  EXPECT_EQ(edit()->text(), QStringLiteral("X X"));
  ASSERT_EQ(prompts_->boxes.size(), 1);
  EXPECT_EQ(prompts_->boxes[0].text, kNotFound);
  EXPECT_EQ(prompts_->boxes[0].title, QStringLiteral("Replace"));
}

TEST_F(SearchTest, ReplaceAfterFindReplacesTheMatchAndGoesOnBehindIt) {
  edit()->setText(QStringLiteral("ab ab ab"));
  prepareReplace(QStringLiteral("ab"), QStringLiteral("abab"));
  replaceDialog()->findNextButton()->click();
  replaceDialog()->findNextButton()->click();
  EXPECT_EQ(selection(), (Selection{0, 3, 5}));
  // The match at 3 to 5 becomes "abab" at 3 to 7. The next search has to start at 7 and finds 8 to
  // 10; going on from the old end, 5, would find the "ab" inside the new text.
  replaceDialog()->replaceButton()->click();
  EXPECT_EQ(edit()->text(), QStringLiteral("ab abab ab"));
  EXPECT_FALSE(edit()->hasSelectedText());
  replaceDialog()->findNextButton()->click();
  EXPECT_EQ(selection(), (Selection{0, 8, 10}));
}

class GotoTest : public SearchTest {
 protected:
  // Installs the answer first, because the dialog runs inside the trigger call. The value is
  // captured by copy, as the prompt keeps the function after this method returns.
  void gotoLine(int value) {
    prompts_->onModal = [value](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Goto Line"));
      auto* seLine = dialog.findChild<QSpinBox*>(QStringLiteral("seLine"));
      // The box starts at 0 each time it opens, even after an earlier jump.
      EXPECT_EQ(seLine->value(), 0);
      seLine->setValue(value);
      return int(QDialog::Accepted);
    };
    window_->actions().actEditGoto->trigger();
  }
};

TEST_F(GotoTest, SelectsTheWholeLineClampedToTheText) {
  struct Case {
    int value;
    const char* selected;
  };
  // Lines count from 1 here: 0 and -3 give the first line, 99 the last. The selection includes the
  // line break, which the last line does not have.
  const Case cases[] = {
      {0, "first\n"}, {-3, "first\n"}, {2, "second\n"}, {3, "third"}, {99, "third"}};
  for (const Case& c : cases) {
    edit()->setText(QStringLiteral("first\nsecond\nthird"));
    gotoLine(c.value);
    EXPECT_EQ(edit()->selectedText(), QString::fromLatin1(c.selected)) << c.value;
  }
  EXPECT_EQ(prompts_->dialogs.count(QStringLiteral("frmDLGGoto")), 5);
}

TEST_F(GotoTest, CancelChangesNothing) {
  edit()->setText(QStringLiteral("first\nsecond"));
  edit()->setCursorPosition(1, 3);
  prompts_->onModal = [](QDialog& dialog) {
    // Changes the value before cancelling, so a command that ignored the result would jump to the
    // first line.
    dialog.findChild<QSpinBox*>(QStringLiteral("seLine"))->setValue(1);
    return int(QDialog::Rejected);
  };
  window_->actions().actEditGoto->trigger();
  int line = 0, index = 0;
  edit()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(edit()->hasSelectedText());
}

class InsertTest : public SearchTest {
 protected:
  void writeFile(const char* name, const QByteArray& bytes) {
    // Opened without text mode, so the bytes and their line breaks reach the disk unchanged on
    // every platform. The file is closed when the helper returns, before a command reads it.
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

// Each command replaces the selection, leaves the caret behind the new text and is undone in
// one step.
TEST_F(InsertTest, EachInsertReplacesTheSelectionAsOneUndoStep) {
  writeFile("lines.txt", "one\r\ntwo");
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sub")));
  struct Case {
    // A pointer to member lets the table name an action without needing a window yet.
    QAction* MainActions::*action;
    QString chosen;  // what the file or folder dialog returns
    QString inserted;
  };
  const Case cases[] = {
      {&MainActions::actInsDate, QString(),
       QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)},
      {&MainActions::actInsFilename, path("lines.txt"), path("lines.txt")},
      {&MainActions::actInsDir, path("sub"), path("sub")},
      // No final line break in the file, yet every line ends with one.
      {&MainActions::actInsFile, path("lines.txt"), QStringLiteral("one\ntwo\n")},
  };
  for (const Case& c : cases) {
    edit()->setText(QStringLiteral("keep OLD keep"));
    // Selects "OLD", which begins behind the five characters of "keep ".
    edit()->setSelection(0, 5, 0, 8);
    prompts_->nextFile = [&c](QFileDialog&) { return c.chosen; };
    (window_->actions().*c.action)->trigger();
    ASSERT_FALSE(c.inserted.isEmpty());
    EXPECT_EQ(edit()->text(), "keep " + c.inserted + " keep");
    int line = 0, index = 0;
    edit()->getCursorPosition(&line, &index);
    const QStringList insertedLines = c.inserted.split('\n');
    EXPECT_EQ(line, insertedLines.size() - 1);
    EXPECT_EQ(index, insertedLines.size() == 1 ? 5 + c.inserted.size() : 0);
    edit()->undo();
    EXPECT_EQ(edit()->text(), QStringLiteral("keep OLD keep"));
  }
  // The date opens no dialog, while the file name and the file contents use the same one, which
  // makes three entries for four cases.
  EXPECT_EQ(prompts_->dialogs, (QStringList{"dlgAdd", "dlgDir", "dlgAdd"}));
}

// Keys pressed in the text area: Alt+F inserts a file name rather than opening the File menu.
TEST_F(InsertTest, AltDAndAltFWorkFromTheEditor) {
  writeFile("chosen.txt", "");
  // Qt matches shortcuts by the active window and the focus, so both must be in place before the
  // keys are sent.
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  edit()->setFocus();
  prompts_->nextFile = [this](QFileDialog&) { return path("chosen.txt"); };
  QTest::keyClick(edit(), Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(prompts_->dialogs, QStringList{"dlgAdd"});
  // An opened File menu would show up here as the active popup.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  QTest::keyClick(edit(), Qt::Key_Space);
  QTest::keyClick(edit(), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(edit()->text(),
            path("chosen.txt") + " " +
                QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
}

TEST_F(InsertTest, CancelledOrUnreadableFileChangesNothing) {
  edit()->setText(QStringLiteral("text"));
  // An empty name means that the user cancelled, which must pass without a message.
  prompts_->nextFile = [](QFileDialog&) { return QString(); };
  window_->actions().actInsFile->trigger();
  window_->actions().actInsFilename->trigger();
  EXPECT_EQ(edit()->text(), QStringLiteral("text"));
  EXPECT_TRUE(prompts_->boxes.isEmpty());

  // Here a name was chosen but cannot be read, so the user is told which file failed, and the text
  // stays unchanged.
  prompts_->nextFile = [this](QFileDialog&) { return path("missing.txt"); };
  window_->actions().actInsFile->trigger();
  EXPECT_EQ(edit()->text(), QStringLiteral("text"));
  ASSERT_EQ(prompts_->boxes.size(), 1);
  EXPECT_EQ(prompts_->boxes[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(prompts_->boxes[0].text.contains(QStringLiteral("missing.txt")));
}

}  // namespace
}  // namespace tarvo::editor
