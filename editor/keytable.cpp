// The editor's key table.
#include "editor/keytable.h"

#include <Qsci/qsciscintillabase.h>

#include <array>
#include <vector>

namespace tarvo::editor {
namespace {

using Sci = QsciScintillaBase;
using C = EditorCommand;
// On macOS Qt reports the Command key as ControlModifier, so the Ctrl entries below follow Command
// there.
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// Also the number of fold-level keys, as one loop binds all three digit commands. It can't exceed
// 10, because digitKey gives a digit key only for 0 to 9.
constexpr int kBookmarkCount = 10;

// Binds a key to one control message; the message number travels in arg, and the command Message
// says to read it that way.
KeyBinding msg(Qt::KeyboardModifiers mods, Qt::Key key, int message) {
  return {QKeyCombination(mods, key), C::Message, message};
}
// Binds a key to an editor command; what arg means depends on the command, and it stays 0 for
// those that take none.
KeyBinding cmd(Qt::KeyboardModifiers mods, Qt::Key key, C command, int arg = 0) {
  return {QKeyCombination(mods, key), command, arg};
}

// Keys that move the caret or the view without selecting. Ctrl+Up and Ctrl+Down scroll the view by
// a line, and Ctrl+PageUp and Ctrl+PageDown go through MoveTo with a target instead of a message.
void addMovement(std::vector<KeyBinding>& t) {
  t.insert(t.end(), {
                        msg(kNone, Qt::Key_Left, Sci::SCI_CHARLEFT),
                        msg(kNone, Qt::Key_Right, Sci::SCI_CHARRIGHT),
                        msg(kNone, Qt::Key_Up, Sci::SCI_LINEUP),
                        msg(kNone, Qt::Key_Down, Sci::SCI_LINEDOWN),
                        msg(kCtrl, Qt::Key_Left, Sci::SCI_WORDLEFT),
                        msg(kCtrl, Qt::Key_Right, Sci::SCI_WORDRIGHT),
                        msg(kNone, Qt::Key_Home, Sci::SCI_HOME),
                        msg(kNone, Qt::Key_End, Sci::SCI_LINEEND),
                        msg(kCtrl, Qt::Key_Home, Sci::SCI_DOCUMENTSTART),
                        msg(kCtrl, Qt::Key_End, Sci::SCI_DOCUMENTEND),
                        msg(kNone, Qt::Key_PageUp, Sci::SCI_PAGEUP),
                        msg(kNone, Qt::Key_PageDown, Sci::SCI_PAGEDOWN),
                        cmd(kCtrl, Qt::Key_PageUp, C::MoveTo, kPageTop),
                        cmd(kCtrl, Qt::Key_PageDown, C::MoveTo, kPageBottom),
                        msg(kCtrl, Qt::Key_Up, Sci::SCI_LINESCROLLUP),
                        msg(kCtrl, Qt::Key_Down, Sci::SCI_LINESCROLLDOWN),
                    });
}

// Three families of selection keys: Shift extends the normal selection, Alt+Shift the rectangular
// one, and Ctrl+Alt+Shift the rectangular one to a page or text edge. The Shift entries mirror
// addMovement except for the two scroll keys, so a new movement key usually needs its partner
// here.
void addSelection(std::vector<KeyBinding>& t) {
  t.insert(t.end(), {
                        msg(kShift, Qt::Key_Left, Sci::SCI_CHARLEFTEXTEND),
                        msg(kShift, Qt::Key_Right, Sci::SCI_CHARRIGHTEXTEND),
                        msg(kShift, Qt::Key_Up, Sci::SCI_LINEUPEXTEND),
                        msg(kShift, Qt::Key_Down, Sci::SCI_LINEDOWNEXTEND),
                        msg(kCtrl | kShift, Qt::Key_Left, Sci::SCI_WORDLEFTEXTEND),
                        msg(kCtrl | kShift, Qt::Key_Right, Sci::SCI_WORDRIGHTEXTEND),
                        msg(kShift, Qt::Key_Home, Sci::SCI_HOMEEXTEND),
                        msg(kShift, Qt::Key_End, Sci::SCI_LINEENDEXTEND),
                        msg(kCtrl | kShift, Qt::Key_Home, Sci::SCI_DOCUMENTSTARTEXTEND),
                        msg(kCtrl | kShift, Qt::Key_End, Sci::SCI_DOCUMENTENDEXTEND),
                        msg(kShift, Qt::Key_PageUp, Sci::SCI_PAGEUPEXTEND),
                        msg(kShift, Qt::Key_PageDown, Sci::SCI_PAGEDOWNEXTEND),
                        cmd(kCtrl | kShift, Qt::Key_PageUp, C::MoveToExtend, kPageTop),
                        cmd(kCtrl | kShift, Qt::Key_PageDown, C::MoveToExtend, kPageBottom),
                        msg(kAlt | kShift, Qt::Key_Left, Sci::SCI_CHARLEFTRECTEXTEND),
                        msg(kAlt | kShift, Qt::Key_Right, Sci::SCI_CHARRIGHTRECTEXTEND),
                        msg(kAlt | kShift, Qt::Key_Up, Sci::SCI_LINEUPRECTEXTEND),
                        msg(kAlt | kShift, Qt::Key_Down, Sci::SCI_LINEDOWNRECTEXTEND),
                        msg(kAlt | kShift, Qt::Key_PageUp, Sci::SCI_PAGEUPRECTEXTEND),
                        msg(kAlt | kShift, Qt::Key_PageDown, Sci::SCI_PAGEDOWNRECTEXTEND),
                        msg(kAlt | kShift, Qt::Key_Home, Sci::SCI_HOMERECTEXTEND),
                        msg(kAlt | kShift, Qt::Key_End, Sci::SCI_LINEENDRECTEXTEND),
                        cmd(kCtrl | kAlt | kShift, Qt::Key_PageUp, C::MoveToColumn, kPageTop),
                        cmd(kCtrl | kAlt | kShift, Qt::Key_PageDown, C::MoveToColumn, kPageBottom),
                        cmd(kCtrl | kAlt | kShift, Qt::Key_Home, C::MoveToColumn, kTextStart),
                        cmd(kCtrl | kAlt | kShift, Qt::Key_End, C::MoveToColumn, kTextEnd),
                    });
}

// Lookup compares modifiers exactly, so each variant needs its own entry: without the
// Shift+Backspace one, holding Shift would leave Backspace unbound. Return stands for the keypad's
// Enter too, since normaliseKey folds them together. Ctrl+N, Ctrl+X, Ctrl+V, Ctrl+Z and
// Ctrl+Shift+Z are also shortcuts of window actions, so keep both places in mind when changing
// them.
void addEditing(std::vector<KeyBinding>& t) {
  t.insert(t.end(), {
                        msg(kNone, Qt::Key_Insert, Sci::SCI_EDITTOGGLEOVERTYPE),
                        msg(kNone, Qt::Key_Delete, Sci::SCI_CLEAR),
                        msg(kNone, Qt::Key_Backspace, Sci::SCI_DELETEBACK),
                        msg(kShift, Qt::Key_Backspace, Sci::SCI_DELETEBACK),
                        msg(kCtrl, Qt::Key_Backspace, Sci::SCI_DELWORDLEFT),
                        msg(kCtrl, Qt::Key_T, Sci::SCI_DELWORDRIGHT),
                        msg(kCtrl, Qt::Key_Y, Sci::SCI_LINEDELETE),
                        msg(kCtrl | kShift, Qt::Key_Y, Sci::SCI_DELLINERIGHT),
                        msg(kNone, Qt::Key_Return, Sci::SCI_NEWLINE),
                        msg(kCtrl, Qt::Key_M, Sci::SCI_NEWLINE),
                        cmd(kCtrl, Qt::Key_N, C::InsertLine),
                        msg(kNone, Qt::Key_Tab, Sci::SCI_TAB),
                        msg(kShift, Qt::Key_Tab, Sci::SCI_BACKTAB),
                        cmd(kCtrl | kShift, Qt::Key_I, C::BlockIndent),
                        cmd(kCtrl | kShift, Qt::Key_U, C::BlockUnindent),
                        msg(kCtrl, Qt::Key_C, Sci::SCI_COPY),
                        msg(kCtrl, Qt::Key_Insert, Sci::SCI_COPY),
                        msg(kCtrl, Qt::Key_V, Sci::SCI_PASTE),
                        msg(kShift, Qt::Key_Insert, Sci::SCI_PASTE),
                        msg(kCtrl, Qt::Key_X, Sci::SCI_CUT),
                        msg(kShift, Qt::Key_Delete, Sci::SCI_CUT),
                        msg(kCtrl, Qt::Key_A, Sci::SCI_SELECTALL),
                        msg(kCtrl, Qt::Key_Z, Sci::SCI_UNDO),
                        msg(kAlt, Qt::Key_Backspace, Sci::SCI_UNDO),
                        msg(kCtrl | kShift, Qt::Key_Z, Sci::SCI_REDO),
                        msg(kAlt | kShift, Qt::Key_Backspace, Sci::SCI_REDO),
                    });
}

// Qt numbers the digit keys consecutively, so 7 gives Key_7; n must lie in 0 to 9.
Qt::Key digitKey(int n) {
  return static_cast<Qt::Key>(Qt::Key_0 + n);
}

// The digit is both the key and the argument: Ctrl+3 goes to bookmark 3, Ctrl+Shift+3 sets it, and
// Alt+Shift+3 folds at level 3.
void addBookmarksAndFolding(std::vector<KeyBinding>& t) {
  for (int n = 0; n < kBookmarkCount; ++n) {
    t.push_back(cmd(kCtrl, digitKey(n), C::GotoBookmark, n));
    t.push_back(cmd(kCtrl | kShift, digitKey(n), C::SetBookmark, n));
    t.push_back(cmd(kAlt | kShift, digitKey(n), C::FoldLevel, n));
  }
  // Minus and Plus are listed differently from what a US keyboard sends with Shift: "_" has to be
  // mapped back to Minus by unshiftedKey, while "+" already is the shifted symbol and passes
  // unchanged.
  t.insert(t.end(), {
                        cmd(kAlt | kShift, Qt::Key_Minus, C::FoldCurrent),
                        cmd(kAlt | kShift, Qt::Key_Plus, C::UnfoldCurrent),
                        cmd(kAlt, Qt::Key_M, C::ToggleWordHighlight),
                        cmd(kCtrl | kShift, Qt::Key_N, C::NormalSelectMode),
                        cmd(kCtrl | kShift, Qt::Key_L, C::LineSelectMode),
                        cmd(kCtrl | kShift, Qt::Key_B, C::MatchBracket),
                    });
}

// findBinding takes the first match, so a combination entered in two groups would run the one
// added earlier and the later entry would never be reached.
std::vector<KeyBinding> buildTable() {
  std::vector<KeyBinding> t;
  addMovement(t);
  addSelection(t);
  addEditing(t);
  addBookmarksAndFolding(t);
  return t;
}

// The digits' shifted symbols on a US layout, index = digit.
constexpr std::array<Qt::Key, 10> kShiftedDigits = {
    Qt::Key_ParenRight, Qt::Key_Exclam,   Qt::Key_At,          Qt::Key_NumberSign,
    Qt::Key_Dollar,     Qt::Key_Percent,  Qt::Key_AsciiCircum, Qt::Key_Ampersand,
    Qt::Key_Asterisk,   Qt::Key_ParenLeft};

// Finds the symbol's position in kShiftedDigits, which is the digit itself: Key_Percent sits at
// index 5 and becomes Key_5. A key that is not one of these symbols comes back as it was.
int unshiftedKey(int key) {
  for (int n = 0; n < 10; ++n)
    if (key == kShiftedDigits[static_cast<std::size_t>(n)]) return digitKey(n);
  if (key == Qt::Key_Underscore) return Qt::Key_Minus;
  return key;
}

}  // namespace

// The table is built on the first call and not changed afterwards, so the span, and the pointers
// findBinding hands out, stay valid until the program's static objects are destroyed.
std::span<const KeyBinding> keyTable() {
  static const std::vector<KeyBinding> table = buildTable();
  return table;
}

// Run this on a key event before findBinding. With Shift and Ctrl held, "!" becomes Ctrl+Shift+1,
// which the table binds to SetBookmark 1.
QKeyCombination normaliseKey(int key, Qt::KeyboardModifiers modifiers) {
  // No table entry carries the keypad flag, so leaving it in would make every keypad key miss.
  modifiers &= ~Qt::KeypadModifier;
  if (key == Qt::Key_Enter) key = Qt::Key_Return;
  // Qt reports Shift+Tab as a key of its own. Shift is added here in case the event lacks it,
  // because the table lists Tab with Shift.
  if (key == Qt::Key_Backtab) {
    key = Qt::Key_Tab;
    modifiers |= Qt::ShiftModifier;
  }
  // Only with Shift held: some layouts type such a symbol without Shift, and that key must not
  // turn into a digit. Shift itself stays in the result, which keeps Ctrl+Shift+1 apart from
  // Ctrl+1.
  if (modifiers & Qt::ShiftModifier) key = unshiftedKey(key);
  return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
}

// A linear scan for an exact match of key and modifiers. A raw combination such as Ctrl+Shift+"!"
// finds nothing, hence the need to normalise first. The result points into the shared table, so
// the caller must not delete it.
const KeyBinding* findBinding(QKeyCombination keys) {
  for (const KeyBinding& b : keyTable())
    if (b.keys == keys) return &b;
  return nullptr;
}

}  // namespace tarvo::editor
