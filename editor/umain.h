// The editor's main window: text area, tool area, actions, file handling and the title rule.
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <exception>
#include <memory>

#include "editor/mainactions.h"
#include "editor/prompts.h"
#include "editor/scriptfile.h"

class QCloseEvent;
class QColor;
class QFileDialog;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QTreeWidget;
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
  explicit TfrmMain(const QStringList& arguments = {},
                    std::unique_ptr<EditorPrompts> prompts = nullptr);
  ~TfrmMain() override;

  const QString& fileName() const { return FFileName; }
  const MainActions& actions() const { return actMain; }
  ScriptEditor* editor() const { return synEdit; }

  // Replaces the text by the file at [path], which becomes the current file. A file that cannot
  // be read is reported and changes nothing.
  void LoadFile(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void createTools();
  void createDialogs();
  void connectActions();
  QPlainTextEdit* createMemo(const QString& initialText, const QColor& text, const QColor& paper);

  void synEditChange();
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
  void lvMessagesDblClick();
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
  QFileDialog* dlgOpen;
  QFileDialog* dlgSave;
  QFileDialog* dlgHTML;
  QFileDialog* dlgAdd;
  QFileDialog* dlgDir;
  SearchDialog* dlgFind;
  SearchDialog* dlgReplace;
  std::unique_ptr<EditorSearch> search_;

  QString FFileName;
  TextEncoding FEncoding = TextEncoding::Utf8;
  QString FCompiled;      // the listing of the last run
  bool FRunning = false;  // a script is running inside Run
};

}  // namespace tarvo::editor
