// The editor's main window.
#include "editor/umain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "editor/buttonimages.h"
#include "editor/editorsearch.h"
#include "editor/htmlexport.h"
#include "editor/messagelist.h"
#include "editor/prompts.h"
#include "editor/referencelookup.h"
#include "editor/scripteditor.h"
#include "editor/searchdialogs.h"
#include "editor/synpscript.h"

namespace tarvo::editor {
namespace {

// Builds the main window once, then lets its actions drive the rest. The constructor makes the
// widgets and dialogs, wires the actions and loads a script named on the command line. Commands
// that would replace the text first pass through confirmDiscard; after that, LoadFile reads from
// disk and writeTo saves to it, and both clear the control's modified flag. synEditChange derives
// the title, the Modified label and the undo and redo state from that flag, FFileName and
// FRunning, so a command that changes them ends by calling it. Questions, file choices and error
// boxes go through prompts_ and are not opened directly.
const QString kCaption = QStringLiteral("tvEditor");
const QString kApplicationTitle = QStringLiteral("tvEditor.exe");
const QString kAboutText =
    QStringLiteral("tvEditor\n\nA Scripting Language Designed to run builds of compilers etc");
const QString kScriptFilter = QStringLiteral("Tarvo Files (*.tarvo)");
const QString kModifiedText = QStringLiteral("Modified");
// The help is installed beside the program's folder, in the same place in the build tree.
const QString kHelpPath = QStringLiteral("../share/tarvo/help/index.html");

constexpr int kClientWidth = 843;
constexpr int kClientHeight = 501;
constexpr int kToolAreaHeight = 127;
constexpr int kButtonSize = 22;
constexpr int kToolFontPixels = 11;

// Sized in pixels, so the messages list and both memos keep the same text height whatever the
// screen's dpi.
QFont toolFont() {
  QFont font(fixedFamily());
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(kToolFontPixels);
  return font;
}

}  // namespace

TfrmMain::TfrmMain(const QStringList& arguments, std::unique_ptr<EditorPrompts> prompts,
                   const QString& recentFilesPath)
    : prompts_(prompts ? std::move(prompts) : std::make_unique<DesktopPrompts>()),
      actMain(createMainActions(this)),
      recent_(recentFilesPath) {
  // The order of the steps below matters. createStatusBar reads the caret from synEdit, which
  // createTools makes; EditorSearch is given the same control by reference; and connectActions
  // needs the editor and both search dialogs to exist.
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(kCaption);
  resize(kClientWidth, kClientHeight);
  createTools();
  createStatusBar();
  createDialogs();
  search_ = std::make_unique<EditorSearch>(*synEdit, *prompts_);
  connectActions();
  // Comes last because LoadFile ends in synEditChange, which writes to lblModified, and may open
  // an error box. No discard question is needed, as the text is still empty.
  if (!arguments.isEmpty()) LoadFile(arguments.first());
}

// Defined here and not in the header because the unique_ptr to EditorSearch needs the complete
// type to delete it, and the header only declares that class.
TfrmMain::~TfrmMain() = default;

void TfrmMain::createTools() {
  ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setIconSize(QSize(kButtonSize, kButtonSize));
  ToolBar1->setMovable(false);
  buildToolBar(*ToolBar1, actMain);
  menuBar()->setObjectName(QStringLiteral("mnuMain"));
  mnuRecent = new QMenu(QStringLiteral("Open &Recent"), this);
  mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
  // Refilled each time it opens, so the entries follow the current list.
  connect(mnuRecent, &QMenu::aboutToShow, this, &TfrmMain::fillRecentMenu);
  buildMainMenu(*menuBar(), actMain, mnuRecent);
  // Also sets the enabled state for the first time. aboutToShow could not do that, since a
  // disabled submenu never opens.
  fillRecentMenu();

  synEdit = new ScriptEditor;
  synEdit->setObjectName(QStringLiteral("synEdit"));
  popEditor = new QMenu(this);
  popEditor->setObjectName(QStringLiteral("popEditor"));
  buildEditorMenu(*popEditor, actMain);
  synEdit->setContextMenu(popEditor);
  // The pop-up menu is not shown, so its shortcuts would never fire; Alt+F is also the File
  // menu's mnemonic.
  synEdit->claimShortcuts({actMain.actInsDate, actMain.actInsFilename});
  // Both signals are needed: further typing in an already modified text changes what can be undone
  // without changing the modified flag, and saving changes the flag without touching the text.
  connect(synEdit, &QsciScintilla::textChanged, this, &TfrmMain::synEditChange);
  connect(synEdit, &QsciScintilla::modificationChanged, this, &TfrmMain::synEditChange);
  connect(synEdit, &QsciScintilla::cursorPositionChanged, this, &TfrmMain::showCaretPlace);

  lvMessages = createMessageList(toolFont());
  connect(lvMessages, &QTreeWidget::itemDoubleClicked, this, &TfrmMain::lvMessagesDblClick);
  memDebug = createMemo(QStringLiteral("Debug text will appear here (Read Only)..."),
                        QColor(0, 0, 128), Qt::white);
  memDebug->setObjectName(QStringLiteral("memDebug"));
  memDecompiler = createMemo(
      QStringLiteral("Once run decompiled script output will appear here..."), Qt::red, Qt::black);
  memDecompiler->setObjectName(QStringLiteral("memDecompiler"));

  pcTools = new QTabWidget;
  pcTools->setObjectName(QStringLiteral("pcTools"));
  // The Compiler page must stay first: the run and check commands bring it up by index 0 through
  // kCompilerTab.
  pcTools->addTab(lvMessages, buttonImage(8), QStringLiteral("Compiler"));
  pcTools->addTab(memDebug, buttonImage(19), QStringLiteral("&Debug Output"));
  pcTools->addTab(memDecompiler, buttonImage(4), QStringLiteral("&Decompiler"));
  pcTools->setCurrentIndex(0);

  Panel1 = new QWidget;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(pcTools);

  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(synEdit);
  splitter->addWidget(Panel1);
  // Only the editor has a stretch factor, so it takes the extra height when the window grows. The
  // starting sizes are 501 - 127 = 374 pixels for the editor and 127 for the tool area.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setSizes({kClientHeight - kToolAreaHeight, kToolAreaHeight});
  setCentralWidget(splitter);
}

// Left: what the last command did, or that a script runs; right: the caret's place and
// whether the text is modified.
void TfrmMain::createStatusBar() {
  statusBar()->setObjectName(QStringLiteral("sbMain"));
  lblCaret = new QLabel;
  lblCaret->setObjectName(QStringLiteral("lblCaret"));
  // Room for a long position, so the label does not change width as the caret moves through
  // ordinary scripts.
  lblCaret->setMinimumWidth(
      lblCaret->fontMetrics().horizontalAdvance(QStringLiteral("Line 99999, Col 9999")));
  lblModified = new QLabel;
  lblModified->setObjectName(QStringLiteral("lblModified"));
  // Wide enough for the word, so the caret's place does not move when it comes and goes.
  lblModified->setMinimumWidth(lblModified->fontMetrics().horizontalAdvance(kModifiedText) + 8);
  statusBar()->addPermanentWidget(lblCaret);
  statusBar()->addPermanentWidget(lblModified);
  // No caret signal has arrived yet, so the first position is filled in by hand.
  showCaretPlace();
}

void TfrmMain::showCaretPlace() {
  int line = 0, index = 0;
  synEdit->getCursorPosition(&line, &index);
  lblCaret->setText(QStringLiteral("Line %1, Col %2").arg(line + 1).arg(index + 1));
}

// Returned without a parent; the tab widget takes ownership when the memo is added as a page. Only
// the Text and Base colours are replaced, the rest of the palette staying the system's.
QPlainTextEdit* TfrmMain::createMemo(const QString& initialText, const QColor& text,
                                     const QColor& paper) {
  auto* memo = new QPlainTextEdit(initialText);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setFont(toolFont());
  QPalette colours = memo->palette();
  colours.setColor(QPalette::Text, text);
  colours.setColor(QPalette::Base, paper);
  memo->setPalette(colours);
  return memo;
}

// Each dialog is made once, owned by the window and used again for every command, so whatever is
// set here holds for all later uses.
void TfrmMain::createDialogs() {
  dlgOpen = new QFileDialog(this, QString(), QString(), kScriptFilter);
  dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
  dlgOpen->setAcceptMode(QFileDialog::AcceptOpen);
  dlgOpen->setFileMode(QFileDialog::ExistingFile);
  dlgOpen->setViewMode(QFileDialog::Detail);

  dlgSave = new QFileDialog(this, QString(), QString(), kScriptFilter);
  dlgSave->setObjectName(QStringLiteral("dlgSave"));
  dlgSave->setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets this one: "build" becomes "build.tarvo".
  dlgSave->setDefaultSuffix(QStringLiteral("tarvo"));
  dlgSave->setOption(QFileDialog::DontConfirmOverwrite);
  dlgSave->setViewMode(QFileDialog::Detail);

  // The dialog reads the patterns from the parentheses, so they are listed without commas.
  dlgHTML = new QFileDialog(this, QStringLiteral("Export Script as HTML"), QString(),
                            QStringLiteral("HTML Files (*.html *.htm)"));
  dlgHTML->setObjectName(QStringLiteral("dlgHTML"));
  dlgHTML->setAcceptMode(QFileDialog::AcceptSave);
  dlgHTML->setDefaultSuffix(QStringLiteral("html"));
  dlgHTML->setViewMode(QFileDialog::Detail);

  // Every file: the dialog reads its patterns from the parentheses, where "*.*" would leave
  // out the names without a dot.
  dlgAdd = new QFileDialog(this, QString(), QString(), QStringLiteral("Any File (*)"));
  dlgAdd->setObjectName(QStringLiteral("dlgAdd"));
  dlgAdd->setAcceptMode(QFileDialog::AcceptOpen);
  dlgAdd->setFileMode(QFileDialog::ExistingFile);

  dlgDir = new QFileDialog(this);
  dlgDir->setObjectName(QStringLiteral("dlgDir"));
  dlgDir->setFileMode(QFileDialog::Directory);
  // ShowDirsOnly has effect only together with the Directory file mode set above.
  dlgDir->setOption(QFileDialog::ShowDirsOnly);
  dlgDir->setViewMode(QFileDialog::Detail);
  dlgDir->setSizeGripEnabled(true);

  dlgFind = new SearchDialog(SearchDialog::Kind::Find, this);
  dlgReplace = new SearchDialog(SearchDialog::Kind::Replace, this);
}

void TfrmMain::connectActions() {
  const MainActions& a = actMain;
  connect(a.actFileNew, &QAction::triggered, this, &TfrmMain::actFileNewExecute);
  connect(a.actFileOpen, &QAction::triggered, this, &TfrmMain::actFileOpenExecute);
  connect(a.actFileSaveAs, &QAction::triggered, this, &TfrmMain::actFileSaveAsExecute);
  connect(a.actFileSave, &QAction::triggered, this, &TfrmMain::actFileSaveExecute);
  connect(a.actFileExportHTML, &QAction::triggered, this, &TfrmMain::actFileExportHTMLExecute);
  connect(a.actFileExit, &QAction::triggered, this, &TfrmMain::actFileExitExecute);
  // A new control has nothing to undo or redo, and synEditChange has not run yet to say so. From
  // the first change on, it keeps both actions up to date.
  a.actEditUndo->setEnabled(false);
  a.actEditRedo->setEnabled(false);
  // The edit commands go straight to the control; their effects come back through its signals, so
  // no handler of the window's own is needed.
  connect(a.actEditUndo, &QAction::triggered, synEdit, &QsciScintilla::undo);
  connect(a.actEditRedo, &QAction::triggered, synEdit, &QsciScintilla::redo);
  connect(a.actEditCut, &QAction::triggered, synEdit, &QsciScintilla::cut);
  connect(a.actEditCopy, &QAction::triggered, synEdit, &QsciScintilla::copy);
  connect(a.actEditPaste, &QAction::triggered, synEdit, &QsciScintilla::paste);
  connect(a.actHelpContents, &QAction::triggered, this, &TfrmMain::actHelpContentsExecute);
  connect(a.actHelpAbout, &QAction::triggered, this, &TfrmMain::actHelpAboutExecute);
  connect(a.actEXERun, &QAction::triggered, this, &TfrmMain::actEXERunExecute);
  connect(a.actEXECheck, &QAction::triggered, this, &TfrmMain::actEXECheckExecute);
  connect(a.actEXEStop, &QAction::triggered, this, &TfrmMain::actEXEStopExecute);
  connect(a.actEditFind, &QAction::triggered, this, &TfrmMain::actEditFindExecute);
  connect(a.actEditReplace, &QAction::triggered, this, &TfrmMain::actEditReplaceExecute);
  connect(a.actEditGoto, &QAction::triggered, this, &TfrmMain::actEditGotoExecute);
  connect(a.actInsDate, &QAction::triggered, this, &TfrmMain::actInsDateExecute);
  connect(a.actInsFilename, &QAction::triggered, this, &TfrmMain::actInsFilenameExecute);
  connect(a.actInsDir, &QAction::triggered, this, &TfrmMain::actInsDirExecute);
  connect(a.actInsFile, &QAction::triggered, this, &TfrmMain::actInsFileExecute);
  connect(dlgFind, &SearchDialog::find, this, &TfrmMain::dlgFindFind);
  connect(dlgReplace, &SearchDialog::find, this, &TfrmMain::dlgReplaceFind);
  connect(dlgReplace, &SearchDialog::replace, this, &TfrmMain::dlgReplaceReplace);
}

// The title rule: the caption shows the file and whether it is modified; the task-bar text
// (the window's icon text) shows the bare file name.
void TfrmMain::synEditChange() {
  lblModified->setText(synEdit->isModified() ? kModifiedText : QString());
  // During a run setRunning has disabled these actions, and a change signal must not enable them
  // again. setRunning(false) clears FRunning first and then calls this method to restore them.
  if (!FRunning) {
    actMain.actEditUndo->setEnabled(synEdit->isUndoAvailable());
    actMain.actEditRedo->setEnabled(synEdit->isRedoAvailable());
  }
  // A text without a file keeps the plain caption even when modified; only the status bar label
  // shows its state.
  if (FFileName.isEmpty()) {
    setWindowTitle(kCaption);
    setWindowIconText(kApplicationTitle);
    return;
  }
  // For /work/build.tarvo with unsaved edits the caption is "[/work/build.tarvo] - (Modified)" and
  // the icon text "build.tarvo".
  QString caption = QLatin1Char('[') + FFileName + QLatin1Char(']');
  if (synEdit->isModified()) caption += QStringLiteral(" - (Modified)");
  setWindowTitle(caption);
  setWindowIconText(QFileInfo(FFileName).fileName());
}

// Does not ask about unsaved changes, so a caller that may hold some must call confirmDiscard
// first. It returns nothing; callers learn the outcome from FFileName, which is set only after a
// successful read.
void TfrmMain::LoadFile(const QString& path) {
  ScriptText script;
  try {
    // The whole file is read before the window is touched, so a failure leaves text, name and
    // encoding as they were.
    script = readScriptFile(path);
  } catch (const FileError& e) {
    showError(e);
    return;
  }
  // Setting the text counts as an edit, so the modified flag and the change marks are cleared
  // after it. It also runs synEditChange while FFileName still holds the old name; the call at the
  // end puts the title right.
  synEdit->setText(script.text);
  FFileName = path;
  // Kept so that writeTo saves the file in the encoding it was read with.
  FEncoding = script.encoding;
  synEdit->setModified(false);
  synEdit->clearChangeMarks();
  recent_.add(path);
  synEditChange();
}

void TfrmMain::fillRecentMenu() {
  mnuRecent->clear();
  int n = 0;
  for (const QString& path : recent_.files()) {
    // The number doubles as the mnemonic: the first entry reads "&1 /work/a.tarvo" and is chosen
    // with the key 1.
    QAction* item = mnuRecent->addAction(QStringLiteral("&%1 %2").arg(++n).arg(path));
    // The path is captured by value, as the loop variable is gone by the time the item is chosen.
    connect(item, &QAction::triggered, this, [this, path] { openRecent(path); });
  }
  // The same rule as in setRunning: an empty list or a running script keeps the submenu closed.
  // Change both together.
  mnuRecent->setEnabled(n > 0 && !FRunning);
}

// A file that has gone is reported and leaves the list.
void TfrmMain::openRecent(const QString& path) {
  if (!confirmDiscard()) return;
  // LoadFile is still called for a path that is no longer a file, because its failed read is what
  // brings up the error box.
  if (!QFileInfo(path).isFile()) recent_.remove(path);
  LoadFile(path);
  // A name that differs from the path means the load failed and the old text is still shown, so
  // its messages and output stay too.
  if (FFileName == path) clearToolViews();
  // Refilling deletes the menu's items, including the one whose trigger led here, so it stays the
  // last step.
  fillRecentMenu();
}

void TfrmMain::actFileNewExecute() {
  if (!confirmDiscard()) return;
  // The name goes before the text, because clearing the text runs synEditChange, which would
  // otherwise put the old file back into the title.
  FFileName.clear();
  FEncoding = TextEncoding::Utf8;
  setWindowTitle(kCaption);
  setWindowIconText(kApplicationTitle);
  synEdit->clear();
  synEdit->setModified(false);
  synEdit->clearChangeMarks();
  // Must follow the clearing of FFileName, which clearToolViews copies into FMessagesFile.
  clearToolViews();
  synEditChange();
}

// The tool area showed the previous file's messages and output; they go with it.
void TfrmMain::actFileOpenExecute() {
  if (!confirmDiscard()) return;
  // An empty path stands for no choice and leaves the current text open.
  QString path = prompts_->chooseFile(*dlgOpen);
  if (path.isEmpty()) return;
  LoadFile(path);
  if (FFileName == path) clearToolViews();
  fillRecentMenu();
}

void TfrmMain::actFileSaveAsExecute() {
  QString path = prompts_->chooseFile(*dlgSave);
  // The new name is taken over only after the write succeeded; a cancelled dialog or a failed
  // write leaves the window on its old file, still modified.
  if (path.isEmpty() || !writeTo(path)) return;
  // Has to come before FFileName changes. Two empty names match as well, so messages from running
  // an unnamed text follow it to its first file, and a double-click on them can still find it.
  if (FMessagesFile == FFileName) FMessagesFile = path;  // the messages' text is this one
  FFileName = path;
  recent_.add(path);
  fillRecentMenu();
  synEditChange();
}

void TfrmMain::actFileSaveExecute() {
  // Without a name there is nowhere to write, so the person chooses one. If that is cancelled, the
  // text stays modified, which settleChanges relies on.
  if (FFileName.isEmpty()) {
    actFileSaveAsExecute();
    return;
  }
  if (writeTo(FFileName)) synEditChange();
}

// Writes the text but leaves FFileName to the caller, since Save As passes a path that is not yet
// the current file.
bool TfrmMain::writeTo(const QString& path) {
  try {
    writeScriptFile(path, synEdit->text(), FEncoding);
  } catch (const FileError& e) {
    showError(e);
    return false;
  }
  // Reached only when the write did not throw, so the flag never reports unsaved text as saved.
  synEdit->setModified(false);
  synEdit->markChangesSaved();
  return true;
}

void TfrmMain::actFileExportHTMLExecute() {
  std::string title = FFileName.isEmpty() ? std::string(kUntitledTitle)
                                          : QFileInfo(FFileName).fileName().toStdString();
  QString path = prompts_->chooseFile(*dlgHTML);
  if (path.isEmpty()) return;
  // Exports the text in the editor, unsaved edits included, and changes neither the current file
  // nor its modified flag.
  std::string html = exportHtml(synEdit->text().toStdString(), title);
  try {
    writeBytes(path, QByteArray::fromStdString(html));
  } catch (const FileError& e) {
    showError(e);
  }
}

void TfrmMain::actFileExitExecute() {
  // Goes through closeEvent, so leaving by the menu follows the same rules as closing the window.
  close();
}

// On a word the reference describes, its entry; elsewhere the contents.
void TfrmMain::actHelpContentsExecute() {
  QDir programDir(QCoreApplication::applicationDirPath());
  // With the program in /opt/tarvo/bin this gives /opt/tarvo/share/tarvo/help/index.html, and the
  // reference folder lies beside that page.
  const QString contents = QDir::cleanPath(programDir.filePath(kHelpPath));
  const QDir reference(QFileInfo(contents).dir().filePath(QStringLiteral("reference")));
  int line = 0;
  int index = 0;
  synEdit->getCursorPosition(&line, &index);
  QFile indexFile(reference.filePath(QStringLiteral("index.html")));
  // If the index cannot be opened or has no entry for the word at the caret, control falls through
  // to the contents page.
  if (indexFile.open(QIODevice::ReadOnly)) {
    const QString target = referenceTarget(QString::fromUtf8(indexFile.readAll()),
                                           synEdit->wordAtLineIndex(line, index));
    if (!target.isEmpty()) {
      // A target such as "strings.html#copy" is split at the first "#". fromLocalFile would take
      // the "#" as part of the file name, so the fragment is set separately.
      QUrl url = QUrl::fromLocalFile(reference.filePath(target.section(QLatin1Char('#'), 0, 0)));
      url.setFragment(target.section(QLatin1Char('#'), 1));
      prompts_->openDocument(url);
      return;
    }
  }
  prompts_->openDocument(QUrl::fromLocalFile(contents));
}

void TfrmMain::actHelpAboutExecute() {
  QMessageBox box(QMessageBox::Information, QStringLiteral("About"), kAboutText, QMessageBox::Ok,
                  this);
  prompts_->ask(box);
}

// An unmodified text returns true without a question, so callers can ask this unconditionally.
bool TfrmMain::confirmDiscard() {
  if (!synEdit->isModified()) return true;
  QMessageBox box(
      QMessageBox::Warning, kCaption,
      QStringLiteral("The script has been modified.\nDo you want to save your changes?"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  return settleChanges(box, QMessageBox::Discard);
}

bool TfrmMain::settleChanges(QMessageBox& box, int goOnWithout) {
  const int answer = prompts_->ask(box);
  if (answer == QMessageBox::Save) {
    actFileSaveExecute();
    // The save may have been cancelled in Save As or have failed; either way the text is still
    // modified, and the caller is told to stop.
    return !synEdit->isModified();
  }
  // Any other answer, Cancel included, gives false.
  return answer == goOnWithout;
}

void TfrmMain::showError(const std::exception& error) {
  QMessageBox box(QMessageBox::Critical, kCaption, QString::fromStdString(error.what()),
                  QMessageBox::Ok, this);
  prompts_->ask(box);
}

// While a script runs the window stays open: Stop ends the script, then it can close.
void TfrmMain::closeEvent(QCloseEvent* event) {
  // FRunning is tested first so that no question about saving comes up in the middle of a run.
  if (!FRunning && confirmDiscard())
    event->accept();
  else
    event->ignore();
}

}  // namespace tarvo::editor
