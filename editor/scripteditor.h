// The script text area: the editor control set up with the highlighter, gutter, bracket
// highlighting and folding, running the editor's own key table before any window shortcut.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QList>

#include <array>

class QAction;
class QContextMenuEvent;
class QKeyEvent;
class QMenu;

namespace tarvo::editor {

struct KeyBinding;
class PScriptLexer;

class ScriptEditor : public QsciScintilla {
  Q_OBJECT

 public:
  static constexpr int kBookmarkCount = 10;

  explicit ScriptEditor(QWidget* parent = nullptr);

  PScriptLexer* highlighter() const { return lexer_; }

  // Change bar: after a load every line counts as unchanged; after a save the changed lines
  // turn from "changed" to "changed and saved".
  void clearChangeMarks();
  void markChangesSaved();
  bool lineChanged(int line) const;
  bool lineChangedAndSaved(int line) const;

  // The line bookmark [n] is on, or -1.
  int bookmarkLine(int n) const;

  // The menu shown on a right click instead of the control's own.
  void setContextMenu(QMenu* menu) { contextMenu_ = menu; }
  // Actions whose shortcuts belong to the text area as its key table does: while it has the
  // focus they win over the window's shortcuts and the menu bar's mnemonics.
  void claimShortcuts(const QList<QAction*>& actions) { claimed_ = actions; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void setUpEditor();
  void setUpGutter();
  void defineMarkers();
  QAction* claimedAction(QKeyCombination keys) const;
  void runBinding(const KeyBinding& binding);
  void moveTo(int target, int selection);
  void indentBlock(int delta);
  void gotoBookmark(int n);
  void setBookmark(int n);
  void foldToLevel(int level);
  void foldCurrent(bool contract);
  void toggleWordHighlight();
  void insertLine();
  void textModified(int position, int modificationType, const char* text, int length,
                    int linesAdded, int line, int foldLevelNow, int foldLevelPrev, int token,
                    int annotationLinesAdded);

  PScriptLexer* lexer_;
  QMenu* contextMenu_ = nullptr;
  QList<QAction*> claimed_;
  std::array<int, kBookmarkCount> bookmarkColumns_{};
  bool wordHighlighted_ = false;
};

}  // namespace tarvo::editor
