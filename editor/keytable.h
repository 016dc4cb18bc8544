// The editor's key table: which key combination runs which editor command. The editor control
// applies it before the window's shortcuts.
#pragma once

#include <QKeyCombination>

#include <span>

namespace tarvo::editor {

// Commands the control has no single message for; everything else is a control message.
enum class EditorCommand {
  Message,       // arg: the control message
  MoveTo,        // arg: MoveTarget
  MoveToExtend,  // arg: MoveTarget, extends the normal selection
  MoveToColumn,  // arg: MoveTarget, extends the column selection
  InsertLine,
  BlockIndent,
  BlockUnindent,
  GotoBookmark,  // arg: bookmark number
  SetBookmark,   // arg: bookmark number
  FoldLevel,     // arg: level, 0 unfolds everything
  FoldCurrent,
  UnfoldCurrent,
  ToggleWordHighlight,
  NormalSelectMode,
  LineSelectMode,
  MatchBracket,
};

enum MoveTarget : int { kPageTop, kPageBottom, kTextStart, kTextEnd };

struct KeyBinding {
  QKeyCombination keys;
  EditorCommand command;
  int arg;
};

std::span<const KeyBinding> keyTable();

// Maps what a key event reports to the combination the table lists: keypad keys count as their
// main keys, Shift+Tab as Tab with Shift, and shifted digits and "_" of a US layout as the digit
// and "-" keys, so that Ctrl+Shift+1 is found whatever symbol the layout puts on that key.
QKeyCombination normaliseKey(int key, Qt::KeyboardModifiers modifiers);

// The binding of an already normalised combination, or null.
const KeyBinding* findBinding(QKeyCombination keys);

}  // namespace tarvo::editor
