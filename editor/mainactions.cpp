// The window's actions, main menu, editor pop-up menu and tool bar.
#include "editor/mainactions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "editor/buttonimages.h"

namespace tarvo::editor {
namespace {

// Picture numbers start at 0, so the mark for "no picture" has to be negative.
constexpr int kNoImage = -1;

// One row of the action table; createMainActions turns each row into one QAction.
struct ActionEntry {
  // A pointer to member, so that one loop can store each action in its own field of MainActions.
  QAction* MainActions::*member;
  const char* name;
  const char* category;
  const char* caption;
  QKeySequence shortcut;
  int image;
};

}  // namespace

// Builds the actions from a table in one pass. A new action needs a field in MainActions and a row
// here; a field without a row stays null, and the menu builders would then be handed a null
// action.
MainActions createMainActions(QObject* owner) {
  using M = MainActions;
  // The order of the rows becomes the order of the list "all". An empty QKeySequence means that
  // the action has no shortcut of its own, as with Copy and Goto. The "&" in a caption marks the
  // letter that picks the entry in an open menu.
  const ActionEntry entries[] = {
      {&M::actFileNew, "actFileNew", "File", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), 0},
      {&M::actFileOpen, "actFileOpen", "File", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), 1},
      {&M::actFileSaveAs, "actFileSaveAs", "File", "Save &As", QKeySequence(Qt::Key_F12), 3},
      {&M::actFileSave, "actFileSave", "File", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), 2},
      {&M::actFileExportHTML, "actFileExportHTML", "File", "&Export to HTML",
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), 8},
      {&M::actFileExit, "actFileExit", "File", "&Exit", QKeySequence(Qt::ALT | Qt::Key_F4),
       kNoImage},
      {&M::actEXERun, "actEXERun", "Execute", "&Run", QKeySequence(Qt::Key_F9), 20},
      {&M::actEXECheck, "actEXECheck", "Execute", "&Syntax Check",
       QKeySequence(Qt::CTRL | Qt::Key_F9), 21},
      {&M::actEXEStop, "actEXEStop", "Execute", "S&top", QKeySequence(Qt::CTRL | Qt::Key_F2), 23},
      {&M::actEditUndo, "actEditUndo", "Edit", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z),
       kNoImage},
      {&M::actEditRedo, "actEditRedo", "Edit", "&Redo",
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), kNoImage},
      {&M::actEditCut, "actEditCut", "Edit", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), 10},
      {&M::actEditCopy, "actEditCopy", "Edit", "&Copy", QKeySequence(), 11},
      {&M::actEditPaste, "actEditPaste", "Edit", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), 12},
      {&M::actEditFind, "actEditFind", "Edit", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F), 13},
      {&M::actEditReplace, "actEditReplace", "Edit", "&Replace", QKeySequence(Qt::CTRL | Qt::Key_H),
       13},
      {&M::actEditGoto, "actEditGoto", "Edit", "&Goto", QKeySequence(), 15},
      {&M::actHelpContents, "actHelpContents", "Help", "&Contents", QKeySequence(Qt::Key_F1), 5},
      {&M::actHelpAbout, "actHelpAbout", "Help", "&About", QKeySequence(Qt::CTRL | Qt::Key_F1), 9},
      {&M::actInsDate, "actInsDate", "Insert", "Insert &Date", QKeySequence(Qt::ALT | Qt::Key_D),
       22},
      {&M::actInsFilename, "actInsFilename", "Insert", "Insert &Filename",
       QKeySequence(Qt::ALT | Qt::Key_F), 8},
      {&M::actInsDir, "actInsDir", "Insert", "Insert &Directory", QKeySequence(), 18},
      {&M::actInsFile, "actInsFile", "Insert", "Insert From F&ile", QKeySequence(), 1},
  };
  // The empty braces set every pointer to null before the loop fills them.
  MainActions actions{};
  for (const ActionEntry& s : entries) {
    auto* action = new QAction(QString::fromLatin1(s.caption), owner);
    // The object name equals the field's name, so findChild on the owner can look an action up by
    // it.
    action->setObjectName(QString::fromLatin1(s.name));
    action->setProperty("category", QString::fromLatin1(s.category));
    action->setShortcut(s.shortcut);
    // Without a picture the icon stays null, and menus show the caption alone.
    if (s.image != kNoImage) action->setIcon(buttonImage(s.image));
    actions.*s.member = action;
    actions.all.push_back(action);
  }
  // Escape stops a running script too; Stop is enabled only while one runs.
  actions.actEXEStop->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_F2), QKeySequence(Qt::Key_Escape)});
  // Qt ignores the shortcuts of a disabled action, so Escape is free for other uses until Stop is
  // enabled.
  actions.actEXEStop->setEnabled(false);
  return actions;
}

// The menus made here belong to the menu bar, but the actions are only referenced: enabling or
// disabling one changes it in every menu and on the tool bar at once.
void buildMainMenu(QMenuBar& menuBar, const MainActions& a, QMenu* recent) {
  QMenu* file = menuBar.addMenu(QStringLiteral("&File"));
  file->addAction(a.actFileNew);
  file->addSeparator();
  file->addAction(a.actFileOpen);
  // Adding an existing menu does not pass its ownership, so the caller keeps responsibility for
  // "recent".
  file->addMenu(recent);
  file->addAction(a.actFileSave);
  file->addSeparator();
  file->addActions({a.actFileSaveAs, a.actFileExportHTML});
  file->addSeparator();
  file->addAction(a.actFileExit);

  // The mnemonic is X because Edit below takes E; two top-level menus with the same letter would
  // make Alt plus that letter ambiguous.
  QMenu* execute = menuBar.addMenu(QStringLiteral("E&xecute"));
  execute->addActions({a.actEXERun, a.actEXECheck});
  execute->addSeparator();
  execute->addAction(a.actEXEStop);

  QMenu* edit = menuBar.addMenu(QStringLiteral("&Edit"));
  edit->addActions({a.actEditUndo, a.actEditRedo});
  edit->addSeparator();
  edit->addActions({a.actEditCut, a.actEditCopy, a.actEditPaste});
  edit->addSeparator();
  edit->addActions({a.actEditFind, a.actEditReplace});
  edit->addSeparator();
  edit->addAction(a.actEditGoto);

  QMenu* help = menuBar.addMenu(QStringLiteral("&Help"));
  help->addAction(a.actHelpContents);
  help->addSeparator();
  help->addAction(a.actHelpAbout);
}

// The Insert commands are reachable only here and through their shortcuts.
void buildEditorMenu(QMenu& popup, const MainActions& a) {
  // The submenu belongs to the pop-up. Nothing is cleared first, so building twice on the same
  // pop-up would list everything twice.
  QMenu* insert = popup.addMenu(QStringLiteral("&Insert"));
  insert->addActions({a.actInsDate, a.actInsFilename, a.actInsDir});
  insert->addSeparator();
  insert->addAction(a.actInsFile);
  popup.addSeparator();
  popup.addActions({a.actEditCut, a.actEditCopy, a.actEditPaste});
  popup.addSeparator();
  popup.addActions({a.actEditFind, a.actEditReplace});
  popup.addSeparator();
  popup.addAction(a.actEditGoto);
}

// Every action placed here has a picture in the action table. One marked kNoImage, such as Undo,
// would appear as a text button among the icons.
void buildToolBar(QToolBar& toolBar, const MainActions& a) {
  toolBar.addAction(a.actFileNew);
  toolBar.addSeparator();
  toolBar.addActions({a.actFileOpen, a.actFileSave});
  toolBar.addSeparator();
  toolBar.addAction(a.actFileSaveAs);
  toolBar.addSeparator();
  toolBar.addActions({a.actEXERun, a.actEXECheck, a.actEXEStop});
  toolBar.addSeparator();
  toolBar.addActions({a.actEditCut, a.actEditCopy, a.actEditPaste});
  toolBar.addSeparator();
  toolBar.addActions({a.actEditFind, a.actEditReplace});
  toolBar.addSeparator();
  toolBar.addAction(a.actEditGoto);
  toolBar.addSeparator();
  toolBar.addActions({a.actHelpContents, a.actHelpAbout});
}

}  // namespace tarvo::editor
