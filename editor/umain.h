// The editor's main window: text area, tool area, actions, file handling and the title rule.
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <exception>
#include <memory>

#include "editor/mainactions.h"
#include "editor/prompts.h"
#include "editor/recentfiles.h"
#include "editor/scriptfile.h"

class QCloseEvent;
class QColor;
class QFileDialog;
class QLabel;
class QMenu;
class QMessageBox;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tarvo::editor {

class EditorSearch;
class ScriptEditor;
class SearchDialog;
struct RunStop;
struct ScriptSource;

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  // [arguments] are the command line arguments after the program name; the first one, when
  // given, is the script to open. [prompts] defaults to the real dialogs and desktop.
  // [recentFilesPath] keeps the list of the last files opened; empty: kept for this run only.
  explicit TfrmMain(const QStringList& arguments = {},
                    std::unique_ptr<EditorPrompts> prompts = nullptr,
                    const QString& recentFilesPath = {});
  ~TfrmMain() override;

  const QString& fileName() const { return FFileName; }
  const MainActions& actions() const { return actMain; }
  ScriptEditor* editor() const { return synEdit; }
  const RecentFiles& recentFiles() const { return recent_; }
  bool running() const { return FRunning; }

  // Replaces the text by the file at [path], which becomes the current file. A file that cannot
  // be read is reported and changes nothing.
  void LoadFile(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void createTools();
  void createStatusBar();
  void createDialogs();
  void connectActions();
  QPlainTextEdit* createMemo(const QString& initialText, const QColor& text, const QColor& paper);

  void synEditChange();
  void showCaretPlace();
  void fillRecentMenu();
  void openRecent(const QString& path);
  void actFileNewExecute();
  void actFileOpenExecute();
  void actFileSaveAsExecute();
  void actFileSaveExecute();
  void actFileExportHTMLExecute();
  void actFileExitExecute();
  void actHelpContentsExecute();
  void actHelpAboutExecute();

  void actEXERunExecute();
  void actEXECheckExecute();
  void actEXEStopExecute();
  // Offers to save a modified text before a run; false when the person cancels.
  bool offerSaveBeforeRun();
  // While a script runs only Stop is enabled and the text is read-only.
  void setRunning(bool running);
  void lvMessagesDblClick();
  // Opens the include file a message row is about; false when the text shown stays.
  bool openMessageFile(const QTreeWidgetItem& item);
  void clearToolViews();
  ScriptSource currentSource() const;
  void showRunStop(const RunStop& stop);
  void showMessage(const QString& text);

  void actEditFindExecute();
  void actEditReplaceExecute();
  void dlgFindFind();
  void dlgReplaceFind();
  void dlgReplaceReplace();
  void actEditGotoExecute();

  void actInsDateExecute();
  void actInsFilenameExecute();
  void actInsDirExecute();
  void actInsFileExecute();

  // Asks whether to save a modified text first; false when the person cancels (or the save
  // does not happen), so the caller must keep the text.
  bool confirmDiscard();
  // Asks [box] (Save, [goOnWithout], Cancel); true when the caller may go on: the text was
  // saved or the person chose to go on without saving.
  bool settleChanges(QMessageBox& box, int goOnWithout);
  bool writeTo(const QString& path);
  // The application's error box: a failure that ends a command.
  void showError(const std::exception& error);

  std::unique_ptr<EditorPrompts> prompts_;
  MainActions actMain;
  QToolBar* ToolBar1;
  ScriptEditor* synEdit;
  QWidget* Panel1;
  QTabWidget* pcTools;
  QTreeWidget* lvMessages;
  QPlainTextEdit* memDebug;
  QPlainTextEdit* memDecompiler;
  QMenu* popEditor;
  QMenu* mnuRecent;
  QLabel* lblCaret;
  QLabel* lblModified;
  QFileDialog* dlgOpen;
  QFileDialog* dlgSave;
  QFileDialog* dlgHTML;
  QFileDialog* dlgAdd;
  QFileDialog* dlgDir;
  SearchDialog* dlgFind;
  SearchDialog* dlgReplace;
  std::unique_ptr<EditorSearch> search_;
  RecentFiles recent_;

  QString FFileName;
  TextEncoding FEncoding = TextEncoding::Utf8;
  QString FCompiled;            // the listing of the last run
  QString FMessagesFile;        // the main file of the messages list's run; empty: an unsaved text
  bool FRunning = false;        // a script is running inside Run
  bool FStopRequested = false;  // Stop was pressed during this run
};

}  // namespace tarvo::editor
