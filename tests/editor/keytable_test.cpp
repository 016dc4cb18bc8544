// The editor's key table and the key normalisation in front of it.
#include "editor/keytable.h"

#include <Qsci/qsciscintillabase.h>
#include <gtest/gtest.h>

#include <set>

namespace tarvo::editor {
namespace {

// The tests hold the key table to one entry per combination and follow the path of a key press:
// normaliseKey brings the key and modifiers into the table's form, and findBinding returns the
// entry for them, or null when the combination is unbound.
TEST(KeyTable, HasOneEntryPerCombination) {
  std::set<int> seen;
  for (const KeyBinding& b : keyTable())
    EXPECT_TRUE(seen.insert(b.keys.toCombined()).second) << "bound twice: " << b.keys.toCombined();
  // Adding or removing a binding means changing this count too.
  EXPECT_EQ(keyTable().size(), 104u);
}

TEST(KeyTable, KeysFromTheKeyboardFindTheirEntries) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    EditorCommand command;
    // Its meaning depends on the command: a bookmark number, a fold level, an editor message or a
    // column.
    int arg;
  };
  const Case cases[] = {
      // Shifted digits of a US layout still name the digit.
      {Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, EditorCommand::SetBookmark, 1},
      {Qt::Key_ParenRight, Qt::ControlModifier | Qt::ShiftModifier, EditorCommand::SetBookmark, 0},
      {Qt::Key_7, Qt::ControlModifier, EditorCommand::GotoBookmark, 7},
      {Qt::Key_At, Qt::AltModifier | Qt::ShiftModifier, EditorCommand::FoldLevel, 2},
      {Qt::Key_Underscore, Qt::AltModifier | Qt::ShiftModifier, EditorCommand::FoldCurrent, 0},
      {Qt::Key_Minus, Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier,
       EditorCommand::FoldCurrent, 0},
      {Qt::Key_Plus, Qt::AltModifier | Qt::ShiftModifier, EditorCommand::UnfoldCurrent, 0},
      {Qt::Key_Backtab, Qt::ShiftModifier, EditorCommand::Message, QsciScintillaBase::SCI_BACKTAB},
      {Qt::Key_Enter, Qt::KeypadModifier, EditorCommand::Message, QsciScintillaBase::SCI_NEWLINE},
      {Qt::Key_N, Qt::ControlModifier, EditorCommand::InsertLine, 0},
      {Qt::Key_Y, Qt::ControlModifier, EditorCommand::Message, QsciScintillaBase::SCI_LINEDELETE},
      {Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, EditorCommand::MatchBracket, 0},
      {Qt::Key_End, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
       EditorCommand::MoveToColumn, kTextEnd},
  };
  for (const Case& c : cases) {
    // Keys pass through normaliseKey first because the keyboard may report another key than the
    // table lists, such as Key_Exclam for Ctrl+Shift+1.
    const KeyBinding* b = findBinding(normaliseKey(c.key, c.modifiers));
    ASSERT_NE(b, nullptr) << c.key;
    EXPECT_EQ(b->command, c.command) << c.key;
    EXPECT_EQ(b->arg, c.arg) << c.key;
  }
}

TEST(KeyTable, WindowShortcutsOutsideTheTableStayUnbound) {
  // These combinations must give null, so that the editor's table does not claim them.
  for (int key : {Qt::Key_S, Qt::Key_O, Qt::Key_F, Qt::Key_H})
    EXPECT_EQ(findBinding(normaliseKey(key, Qt::ControlModifier)), nullptr) << key;
  EXPECT_EQ(findBinding(normaliseKey(Qt::Key_F9, Qt::NoModifier)), nullptr);
  EXPECT_EQ(findBinding(normaliseKey(Qt::Key_D, Qt::AltModifier)), nullptr);
}

}  // namespace
}  // namespace tarvo::editor
