// The script text area: highlighter styles, key table commands and the change bar.
#include "editor/scripteditor.h"

#include <gtest/gtest.h>

#include <QTest>

#include "editor/scripttokens.h"
#include "tests/qtapplication.h"

namespace tarvo::editor {
namespace {

// Drives a shown ScriptEditor with synthetic key clicks and reads the result back as text, caret
// position or raw Scintilla state. The fixture owns one editor, and GoogleTest builds a new
// fixture for each test, so styles, bookmarks, folds and marks do not leak between tests. Within a
// test the steps build on each other: a key acts on the text and caret the previous one left. Text
// whose styles are read has to be coloured first, which the fixture's text loader does and which a
// later edit has to repeat.
[[maybe_unused]] ::testing::Environment* const kQtApplication =
    tarvo::test::AddQtApplication("editor_scripteditor_tests");

class ScriptEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_.resize(600, 400);
    editor_.show();
  }

  void setText(const char* text) {
    editor_.setText(QString::fromUtf8(text));
    // Scintilla styles text lazily, as it is needed for painting. Colouring from 0 to -1, the end
    // of the text, makes the styles readable at once.
    editor_.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  }

  // The style at the first byte of [needle] in the text.
  TokenKind styleOf(const char* needle) const {
    // Scintilla counts positions in bytes, hence the search in the UTF-8 form. The first
    // occurrence is taken, so a needle must be long enough to be found first at the place meant.
    int pos = editor_.text().toUtf8().indexOf(needle);
    EXPECT_GE(pos, 0) << needle;
    return static_cast<TokenKind>(
        editor_.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
  }

  // Sends press and release straight to the editor, so the test goes through the key table rather
  // than calling a command.
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(&editor_, static_cast<Qt::Key>(k), mods);
  }

  void caretTo(int line, int index) { editor_.setCursorPosition(line, index); }

  // Line and index both count from 0.
  std::pair<int, int> caret() const {
    int line = 0;
    int index = 0;
    editor_.getCursorPosition(&line, &index);
    return {line, index};
  }

  ScriptEditor editor_;
};

TEST_F(ScriptEditorTest, HighlighterStylesEachKindOfWord) {
  setText(
      "program P; // note\n"
      "{$DEFINE X}\n"
      "begin { a\n"
      "  comment } x := WT_MIN + wt_max;\n"
      "  (* old\n"
      "  end *) showmessage('hi' + MyName);\n"
      "end.\n");
  // Since the first byte alone is looked at, "P;" tests the name at byte 8 and "; //" the
  // semicolon at byte 9. "{ a" and "comment }" lie on two lines of one comment, and "{$DEFINE"
  // shows that a brace followed by a dollar sign is no comment. "wt_max" and "WT_MIN" check that
  // constants are known in either case.
  const std::pair<const char*, TokenKind> cases[] = {
      {"program", TokenKind::Keyword},       {"P;", TokenKind::Identifier},
      {"; //", TokenKind::Symbol},           {"// note", TokenKind::Comment},
      {"{$DEFINE", TokenKind::Preprocessor}, {"X}", TokenKind::Preprocessor},
      {"{ a", TokenKind::Comment},           {"comment }", TokenKind::Comment},
      {"x :=", TokenKind::Identifier},       {"WT_MIN", TokenKind::Constant},
      {"wt_max", TokenKind::Constant},       {"old", TokenKind::Comment},
      {"end *)", TokenKind::Comment},        {"showmessage", TokenKind::Keyword},
      {"'hi'", TokenKind::String},           {"MyName", TokenKind::Identifier},
      {"end.", TokenKind::Keyword},
  };
  for (const auto& [needle, kind] : cases)
    EXPECT_EQ(styleOf(needle), kind) << needle;
}

TEST_F(ScriptEditorTest, OpeningACommentRestylesTheLinesAfterIt) {
  setText("a\nbegin\nend\n");
  EXPECT_EQ(styleOf("begin"), TokenKind::Keyword);
  // The brace is never closed, so the comment runs to the end of the text and takes in both
  // keywords.
  editor_.insertAt(QStringLiteral("{"), 0, 0);
  // The edit bypasses the fixture's loader, so the later lines need colouring again before their
  // styles are read.
  editor_.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  EXPECT_EQ(styleOf("begin"), TokenKind::Comment);
  EXPECT_EQ(styleOf("end"), TokenKind::Comment);
}

TEST_F(ScriptEditorTest, EditingKeysDifferFromTheControlDefaults) {
  setText("one\ntwo\nthree");
  caretTo(1, 1);
  key(Qt::Key_N, Qt::ControlModifier);  // inserts a line, caret stays
  EXPECT_EQ(editor_.text(), QStringLiteral("one\nt\nwo\nthree"));
  EXPECT_EQ(caret(), std::make_pair(1, 1));

  caretTo(2, 0);
  key(Qt::Key_Y, Qt::ControlModifier);  // deletes the line
  EXPECT_EQ(editor_.text(), QStringLiteral("one\nt\nthree"));

  caretTo(0, 1);
  key(Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);  // deletes to the line end
  EXPECT_EQ(editor_.text(), QStringLiteral("o\nt\nthree"));

  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor_.text(), QStringLiteral("one\nt\nthree"));
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor_.text(), QStringLiteral("o\nt\nthree"));

  // The selection ends at index 0 of "three" and holds none of its characters, so that line must
  // stay where it is.
  editor_.setSelection(0, 0, 2, 0);
  key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);  // indents the selected lines only
  EXPECT_EQ(editor_.text(), QStringLiteral("  o\n  t\nthree"));
  key(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor_.text(), QStringLiteral("o\nt\nthree"));
}

// Tab, Shift+Tab and the block commands move by the same step, with blanks; Enter keeps the
// indentation of the line it breaks.
TEST_F(ScriptEditorTest, IndentKeysShareOneWidthAndEnterKeepsTheIndent) {
  setText("begin\nx;\nend.");
  caretTo(1, 0);
  // Tab takes the line from 0 to 2 blanks, the block indent from 2 to 4 and Shift+Tab back to 2; a
  // differing step in one of them would break the sequence.
  key(Qt::Key_Tab);
  EXPECT_EQ(editor_.text(), QStringLiteral("begin\n  x;\nend."));
  key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor_.text(), QStringLiteral("begin\n    x;\nend."));
  key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(editor_.text(), QStringLiteral("begin\n  x;\nend."));

  caretTo(1, 4);
  key(Qt::Key_Return);
  // The typed text lands at index 2, behind the blanks that Enter copied from the line above.
  QTest::keyClicks(&editor_, QStringLiteral("y;"));
  EXPECT_EQ(editor_.text(), QStringLiteral("begin\n  x;\n  y;\nend."));
  caretTo(1, 0);
  key(Qt::Key_Return);  // breaking before the indent leaves the indent where it was
  EXPECT_EQ(editor_.text(), QStringLiteral("begin\n\n  x;\n  y;\nend."));
}

TEST_F(ScriptEditorTest, CtrlShiftBJumpsToTheMatchingBracket) {
  setText("x := (a + (b * c));");
  // The outer pair stands at 5 and 17, the inner one at 10 and 16. The jump goes in front of an
  // opening bracket but behind a closing one, so 5 leads to 18, 18 back to 5, and 10 to 17.
  caretTo(0, 5);
  key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(caret(), std::make_pair(0, 18));
  key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(caret(), std::make_pair(0, 5));
  caretTo(0, 10);
  key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(caret(), std::make_pair(0, 17));
}

TEST_F(ScriptEditorTest, BookmarksAreSetJumpedToAndRemoved) {
  setText("line0\nline1\nline2\nline3");
  caretTo(2, 3);
  key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor_.bookmarkLine(3), 2);
  caretTo(0, 0);
  key(Qt::Key_3, Qt::ControlModifier);
  // The jump restores the index within the line as well, not just the line.
  EXPECT_EQ(caret(), std::make_pair(2, 3));

  // The bookmark follows its line when lines are inserted above it.
  editor_.insertAt(QStringLiteral("new\n"), 0, 0);
  EXPECT_EQ(editor_.bookmarkLine(3), 3);

  // Setting it on another line moves it; setting it again on the same line removes it.
  caretTo(1, 0);
  // With Shift held, some keyboard layouts report the 3 key as a number sign, so both key codes
  // must reach the same bookmark.
  key(Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor_.bookmarkLine(3), 1);
  key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  // -1 stands for a bookmark that is not set.
  EXPECT_EQ(editor_.bookmarkLine(3), -1);
  caretTo(0, 0);
  key(Qt::Key_3, Qt::ControlModifier);  // no bookmark: the caret stays
  EXPECT_EQ(caret(), std::make_pair(0, 0));
}

TEST_F(ScriptEditorTest, FoldingKeysHideAndShowBlocks) {
  setText("begin\n  if a then\n  begin\n    b;\n  end;\nend.\n");
  auto visible = [this](int line) {
    return editor_.SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE,
                                 static_cast<unsigned long>(line)) != 0;
  };
  key(Qt::Key_2, Qt::AltModifier | Qt::ShiftModifier);  // inner block folded, outer open
  EXPECT_TRUE(visible(1));
  EXPECT_TRUE(visible(2));
  EXPECT_FALSE(visible(3));
  key(Qt::Key_0, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(visible(3));

  caretTo(3, 2);
  key(Qt::Key_Minus, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_FALSE(visible(3));
  EXPECT_EQ(caret().first, 2);
  key(Qt::Key_Plus, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(visible(3));
}

TEST_F(ScriptEditorTest, SelectionKeysExtendNormalAndColumnSelections) {
  setText("abcd\nefgh\nijkl");
  auto send = [this](unsigned msg) { return editor_.SendScintilla(msg); };
  caretTo(1, 2);
  key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor_.selectedText(), QStringLiteral("gh\nijkl"));
  EXPECT_EQ(send(QsciScintillaBase::SCI_SELECTIONISRECTANGLE), 0);

  // Starts at byte 1, which has to remain the anchor while Down and Right move the other corner.
  caretTo(0, 1);
  key(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
  key(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_NE(send(QsciScintillaBase::SCI_SELECTIONISRECTANGLE), 0);
  EXPECT_EQ(send(QsciScintillaBase::SCI_GETRECTANGULARSELECTIONANCHOR), 1);

  // Ctrl+Alt+Shift+Home keeps the column selection's anchor and takes it to the text start.
  caretTo(2, 2);
  // Starts a column selection with its anchor at byte 12: two lines of five bytes each, plus 2.
  // The caret is at 11 after this key, so a Home that began a new selection would show 11 as the
  // anchor.
  key(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
  key(Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_NE(send(QsciScintillaBase::SCI_SELECTIONISRECTANGLE), 0);
  EXPECT_EQ(send(QsciScintillaBase::SCI_GETRECTANGULARSELECTIONCARET), 0);
  EXPECT_EQ(send(QsciScintillaBase::SCI_GETRECTANGULARSELECTIONANCHOR), 12);
}

TEST_F(ScriptEditorTest, AltMMarksTheWordAtTheCaretAndUnmarksIt) {
  setText("abc x ABC abcd abc");
  // Reads the first indicator number Scintilla leaves to the application; a value other than 0
  // means the byte lies in a marked range.
  auto marked = [this](int pos) {
    return editor_.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                 static_cast<unsigned long>(QsciScintillaBase::INDIC_CONTAINER),
                                 static_cast<long>(pos)) != 0;
  };
  // The words start at bytes 0, 6, 10 and 15, and the caret is inside the first. The second press
  // must clear the marks at the other places too, not just under the caret.
  caretTo(0, 1);
  key(Qt::Key_M, Qt::AltModifier);
  EXPECT_TRUE(marked(0));
  EXPECT_TRUE(marked(6));    // letter case ignored
  EXPECT_FALSE(marked(10));  // whole words only
  EXPECT_TRUE(marked(15));
  key(Qt::Key_M, Qt::AltModifier);
  EXPECT_FALSE(marked(0));
  EXPECT_FALSE(marked(15));
}

TEST_F(ScriptEditorTest, ChangeBarMarksEditedLinesUntilSaved) {
  setText("a\nb\nc");
  // Starts without marks, so that those seen later come from the typing alone.
  editor_.clearChangeMarks();
  caretTo(1, 1);
  QTest::keyClicks(&editor_, QStringLiteral("x"));
  EXPECT_FALSE(editor_.lineChanged(0));
  EXPECT_TRUE(editor_.lineChanged(1));
  editor_.markChangesSaved();
  EXPECT_FALSE(editor_.lineChanged(1));
  EXPECT_TRUE(editor_.lineChangedAndSaved(1));
  // A line edited again after saving goes back from saved to changed; the two states exclude each
  // other.
  QTest::keyClicks(&editor_, QStringLiteral("y"));
  EXPECT_TRUE(editor_.lineChanged(1));
  EXPECT_FALSE(editor_.lineChangedAndSaved(1));
}

}  // namespace
}  // namespace tarvo::editor
