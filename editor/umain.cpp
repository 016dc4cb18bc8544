// The editor's main window.
#include "editor/umain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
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
#include "editor/scripteditor.h"
#include "editor/searchdialogs.h"

namespace tarvo::editor {
namespace {

const QString kCaption = QStringLiteral("tvEditor");
const QString kApplicationTitle = QStringLiteral("tvEditor.exe");
const QString kAboutText =
    QStringLiteral("tvEditor\n\nA Scripting Language Designed to run builds of compilers etc");
const QString kScriptFilter = QStringLiteral("Tarvo Files (*.tarvo)");
// The help is installed beside the program's folder, in the same place in the build tree.
const QString kHelpPath = QStringLiteral("../share/tarvo/help/index.html");

constexpr int kClientWidth = 843;
constexpr int kClientHeight = 501;
constexpr int kToolAreaHeight = 127;
constexpr int kButtonSize = 22;
constexpr int kToolFontPixels = 11;

QFont toolFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(kToolFontPixels);
  return font;
}

}  // namespace

TfrmMain::TfrmMain(const QStringList& arguments, std::unique_ptr<EditorPrompts> prompts)
    : prompts_(prompts ? std::move(prompts) : std::make_unique<DesktopPrompts>()),
      actMain(createMainActions(this)) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(kCaption);
  resize(kClientWidth, kClientHeight);
  createTools();
  createDialogs();
  search_ = std::make_unique<EditorSearch>(*synEdit, *prompts_);
  connectActions();
  if (!arguments.isEmpty()) LoadFile(arguments.first());
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::createTools() {
  ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setIconSize(QSize(kButtonSize, kButtonSize));
  ToolBar1->setMovable(false);
  buildToolBar(*ToolBar1, actMain);
  menuBar()->setObjectName(QStringLiteral("mnuMain"));
  buildMainMenu(*menuBar(), actMain);

  synEdit = new ScriptEditor;
  synEdit->setObjectName(QStringLiteral("synEdit"));
  popEditor = new QMenu(this);
  popEditor->setObjectName(QStringLiteral("popEditor"));
  buildEditorMenu(*popEditor, actMain);
  synEdit->setContextMenu(popEditor);
  // The pop-up menu is not shown, so its shortcuts would never fire; Alt+F is also the File
  // menu's mnemonic.
  synEdit->claimShortcuts({actMain.actInsDate, actMain.actInsFilename});
  connect(synEdit, &QsciScintilla::textChanged, this, &TfrmMain::synEditChange);
  connect(synEdit, &QsciScintilla::modificationChanged, this, &TfrmMain::synEditChange);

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
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setSizes({kClientHeight - kToolAreaHeight, kToolAreaHeight});
  setCentralWidget(splitter);
}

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

void TfrmMain::createDialogs() {
  dlgOpen = new QFileDialog(this, QString(), QString(), kScriptFilter);
  dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
  dlgOpen->setAcceptMode(QFileDialog::AcceptOpen);
  dlgOpen->setFileMode(QFileDialog::ExistingFile);
  dlgOpen->setViewMode(QFileDialog::Detail);

  dlgSave = new QFileDialog(this, QString(), QString(), kScriptFilter);
  dlgSave->setObjectName(QStringLiteral("dlgSave"));
  dlgSave->setAcceptMode(QFileDialog::AcceptSave);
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
  connect(a.actEditCut, &QAction::triggered, synEdit, &QsciScintilla::cut);
  connect(a.actEditCopy, &QAction::triggered, synEdit, &QsciScintilla::copy);
  connect(a.actEditPaste, &QAction::triggered, synEdit, &QsciScintilla::paste);
  connect(a.actHelpContents, &QAction::triggered, this, &TfrmMain::actHelpContentsExecute);
  connect(a.actHelpAbout, &QAction::triggered, this, &TfrmMain::actHelpAboutExecute);
  connect(a.actEXERun, &QAction::triggered, this, &TfrmMain::actEXERunExecute);
  connect(a.actEXECheck, &QAction::triggered, this, &TfrmMain::actEXECheckExecute);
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
  if (FFileName.isEmpty()) {
    setWindowTitle(kCaption);
    setWindowIconText(kApplicationTitle);
    return;
  }
  QString caption = QLatin1Char('[') + FFileName + QLatin1Char(']');
  if (synEdit->isModified()) caption += QStringLiteral(" - (Modified)");
  setWindowTitle(caption);
  setWindowIconText(QFileInfo(FFileName).fileName());
}

void TfrmMain::LoadFile(const QString& path) {
  ScriptText script;
  try {
    script = readScriptFile(path);
  } catch (const FileError& e) {
    showError(e);
    return;
  }
  synEdit->setText(script.text);
  FFileName = path;
  FEncoding = script.encoding;
  synEdit->setModified(false);
  synEdit->clearChangeMarks();
  synEditChange();
}

void TfrmMain::actFileNewExecute() {
  if (!confirmDiscard()) return;
  FFileName.clear();
  FEncoding = TextEncoding::Utf8;
  setWindowTitle(kCaption);
  setWindowIconText(kApplicationTitle);
  synEdit->clear();
  synEdit->setModified(false);
  synEdit->clearChangeMarks();
  clearToolViews();
  synEditChange();
}

void TfrmMain::actFileOpenExecute() {
  if (!confirmDiscard()) return;
  QString path = prompts_->chooseFile(*dlgOpen);
  if (!path.isEmpty()) LoadFile(path);
}

void TfrmMain::actFileSaveAsExecute() {
  QString path = prompts_->chooseFile(*dlgSave);
  if (path.isEmpty() || !writeTo(path)) return;
  FFileName = path;
  synEditChange();
}

void TfrmMain::actFileSaveExecute() {
  if (FFileName.isEmpty()) {
    actFileSaveAsExecute();
    return;
  }
  if (writeTo(FFileName)) synEditChange();
}

bool TfrmMain::writeTo(const QString& path) {
  try {
    writeScriptFile(path, synEdit->text(), FEncoding);
  } catch (const FileError& e) {
    showError(e);
    return false;
  }
  synEdit->setModified(false);
  synEdit->markChangesSaved();
  return true;
}

void TfrmMain::actFileExportHTMLExecute() {
  std::string title = FFileName.isEmpty() ? std::string(kUntitledTitle)
                                          : QFileInfo(FFileName).fileName().toStdString();
  QString path = prompts_->chooseFile(*dlgHTML);
  if (path.isEmpty()) return;
  std::string html = exportHtml(synEdit->text().toStdString(), title);
  try {
    writeBytes(path, QByteArray::fromStdString(html));
  } catch (const FileError& e) {
    showError(e);
  }
}

void TfrmMain::actFileExitExecute() {
  close();
}

void TfrmMain::actHelpContentsExecute() {
  QDir programDir(QCoreApplication::applicationDirPath());
  prompts_->openDocument(QUrl::fromLocalFile(QDir::cleanPath(programDir.filePath(kHelpPath))));
}

void TfrmMain::actHelpAboutExecute() {
  QMessageBox box(QMessageBox::Information, QStringLiteral("About"), kAboutText, QMessageBox::Ok,
                  this);
  prompts_->ask(box);
}

bool TfrmMain::confirmDiscard() {
  if (!synEdit->isModified()) return true;
  QMessageBox box(
      QMessageBox::Warning, kCaption,
      QStringLiteral("The script has been modified.\nDo you want to save your changes?"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  switch (prompts_->ask(box)) {
    case QMessageBox::Save:
      actFileSaveExecute();
      return !synEdit->isModified();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

void TfrmMain::showError(const std::exception& error) {
  QMessageBox box(QMessageBox::Critical, kCaption, QString::fromStdString(error.what()),
                  QMessageBox::Ok, this);
  prompts_->ask(box);
}

// While a script runs the window only repaints; it closes once the script has ended.
void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!FRunning && confirmDiscard())
    event->accept();
  else
    event->ignore();
}

}  // namespace tarvo::editor
