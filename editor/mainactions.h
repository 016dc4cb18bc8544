// The window's actions and the menus and tool bar built from them: each action is created once
// and shared by every place that shows it.
#pragma once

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
};

// Creates the actions with their captions, categories (the "category" property), shortcuts and
// pictures, owned by [owner]. Nothing is connected yet.
MainActions createMainActions(QObject* owner);

void buildMainMenu(QMenuBar& menuBar, const MainActions& a);
void buildEditorMenu(QMenu& popup, const MainActions& a);
void buildToolBar(QToolBar& toolBar, const MainActions& a);

}  // namespace tarvo::editor
