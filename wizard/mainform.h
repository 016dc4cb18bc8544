// The wizard's window: the build settings form with its menus, tool bars and list editing.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "wizard/dialogs.h"

class QAction;
class QComboBox;
class QListWidget;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace tarvo::wizard {

class TFileNameEdit;
struct TScriptInputs;

// Asks the desktop to perform a verb on a file; the wizard does not wait for the outcome.
using TShellVerbFunction = std::function<void(const QString& verb, const QString& file)>;

// What the window needs from the world outside it.
struct TWizardStartup {
  QStringList Arguments;  // the command line without the program name
  QString DefaultsFile;   // the machine-wide defaults (an INI file)
  // Null: modal Qt dialogs, or silent ones when the arguments ask for an unattended run.
  std::unique_ptr<TWizardDialogs> Dialogs;
  TShellVerbFunction ShellVerb;  // null: the desktop's own handling
};

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmMain(TWizardStartup startup, QWidget* parent = nullptr);
  ~TfrmMain() override;

  void NewSettings();
  void LoadSettings(const QString& path);
  void SaveSettings();
  void SaveSettingsAs();
  void actGenerateExecute();

  // Applies the command line once: nothing opens empty settings, one argument opens that
  // file, two or more open the first, generate its script and close the window.
  void FormShow();

  const QString& SettingsFile() const { return FSettingsFile; }
  const QString& OutputFile() const { return FOutputFile; }
  // Whether the last generation wrote its script; an unattended run reports it as exit status.
  bool ScriptWritten() const { return FScriptWritten; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateRows();
  void AddRow(QVBoxLayout* rows, const QString& label, QWidget* field);
  QListWidget* AddListRow(QVBoxLayout* rows, const QString& label, const QString& toolBarName,
                          QToolButton*& addButton, QToolButton*& removeButton);
  TFileNameEdit* AddPathRow(QVBoxLayout* rows, const QString& label, const QString& name,
                            bool directory);
  QAction* MakeAction(const QString& name, const QString& category, const QString& caption,
                      const QString& shortcut, int image, void (TfrmMain::*handler)());
  void NameWidgets();
  void ConnectGuarded(QToolButton* button, void (TfrmMain::*handler)());
  // Runs [handler]; an error that escapes it is shown as the default error box would.
  void Guarded(void (TfrmMain::*handler)());

  void FormCreate();
  void FormClose();
  void ApplyCommandLine();

  void actFileNewExecute();
  void actFileOpenExecute();
  void actFileSaveExecute();
  void actFileSaveAsExecute();
  void actFileExitExecute();
  void actFileChangeOutputExecute();
  void actHelpContentsExecute();
  void actHelpAboutExecute();
  void feInstallEXEChange();
  void ToolButton7Click();
  void ToolButton10Click();
  void ToolButton13Click();
  void ToolButton9Click();
  void ToolButton12Click();
  void ToolButton15Click();

  bool Interactive() const;
  QString ChooseOutputFile();
  QStringList AddFiles(const QString& filter);
  TScriptInputs ScriptInputs() const;

  TWizardStartup FStartup;
  bool FFirstShow = true;
  bool FScriptWritten = false;
  QString FSettingsFile;
  QString FOutputFile;

  TFileNameEdit* feInstallEXE = nullptr;
  TFileNameEdit* deInstallOutput = nullptr;
  TFileNameEdit* fePressa = nullptr;
  TFileNameEdit* feInnoEXE = nullptr;
  TFileNameEdit* feISS = nullptr;
  TFileNameEdit* deLaz = nullptr;
  TFileNameEdit* deInstallRemote = nullptr;
  QComboBox* cboBuild = nullptr;
  QListWidget* lbUPX = nullptr;
  QListWidget* lbToDelete = nullptr;
  QListWidget* lbLaz = nullptr;
  QToolButton* ToolButton7 = nullptr;
  QToolButton* ToolButton9 = nullptr;
  QToolButton* ToolButton10 = nullptr;
  QToolButton* ToolButton12 = nullptr;
  QToolButton* ToolButton13 = nullptr;
  QToolButton* ToolButton15 = nullptr;

  QAction* actFileNew = nullptr;
  QAction* actFileSave = nullptr;
  QAction* actFileSaveAs = nullptr;
  QAction* actFileOpen = nullptr;
  QAction* actGenerate = nullptr;
  QAction* actFileExit = nullptr;
  QAction* actHelpContents = nullptr;
  QAction* actHelpAbout = nullptr;
  QAction* actFileChangeOutput = nullptr;
  QAction* actOptionEdit = nullptr;
  QAction* actOptionCompile = nullptr;
};

}  // namespace tarvo::wizard
