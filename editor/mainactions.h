// The window's actions and the menus and tool bar built from them: each action is created once
// and shared by every place that shows it.
#pragma once

#include <QList>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QToolBar;

namespace tarvo::editor {

struct MainActions {
  QAction* actFileNew;
  QAction* actFileOpen;
  QAction* actFileSaveAs;
  QAction* actFileSave;
  QAction* actFileExportHTML;
  QAction* actFileExit;
  QAction* actEXERun;
  QAction* actEXECheck;
  QAction* actEXEStop;
  QAction* actEditUndo;
  QAction* actEditRedo;
  QAction* actEditCut;
  QAction* actEditCopy;
  QAction* actEditPaste;
  QAction* actEditFind;
  QAction* actEditReplace;
  QAction* actEditGoto;
  QAction* actHelpContents;
  QAction* actHelpAbout;
  QAction* actInsDate;
  QAction* actInsFilename;
  QAction* actInsDir;
  QAction* actInsFile;
  QList<QAction*> all;  // every action above, in this order
};

// Creates the actions with their captions, categories (the "category" property), shortcuts and
// pictures, owned by [owner]. Nothing is connected yet.
MainActions createMainActions(QObject* owner);

// [recent] is the File menu's list of the last files opened, filled by the window.
void buildMainMenu(QMenuBar& menuBar, const MainActions& a, QMenu* recent);
void buildEditorMenu(QMenu& popup, const MainActions& a);
void buildToolBar(QToolBar& toolBar, const MainActions& a);

}  // namespace tarvo::editor
