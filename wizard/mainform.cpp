// The wizard's window: fields, list editing, settings files and the generate command.
#include "wizard/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <ctime>
#include <exception>

#include "platform/shell.h"
#include "platform/username.h"
#include "support/linefile.h"
#include "wizard/dialogs.h"
#include "wizard/fileedit.h"
#include "wizard/filewrite.h"
#include "wizard/headervalues.h"
#include "wizard/pathtext.h"
#include "wizard/scriptgen.h"
#include "wizard/settings.h"

namespace tarvo::wizard {
namespace {

// Builds the wizard's form and moves its values between the widgets, the machine defaults, a
// settings file and the generated script. The constructor creates the widgets and fills in the
// defaults; the first show then applies the command line, and closing writes the defaults back.
// FSettingsFile and FOutputFile hold the current project's two paths, and an empty one means not
// chosen yet. Generating saves the settings first, because saving can also supply the output path.
// Button and menu handlers run through Guarded, which turns their exceptions into an error
// message.
constexpr int kClientWidth = 693;
constexpr int kClientHeight = 488;
constexpr int kLabelWidth = 249;
constexpr int kListHeight = 90;
constexpr int kImageSize = 22;
constexpr int kAddImage = 4;
constexpr int kRemoveImage = 5;
// Not a valid picture index: MakeAction tests for it before it calls ButtonImage.
constexpr int kNoImage = -1;

const QString kApplicationFilter = "Application Files|*.exe";
const QString kSettingsFilter = "Build Script Settings (*.bss)|*.bss";

// The pictures of the button image list, by index: a theme icon with a style icon to fall back on.
struct TButtonImage {
  const char* ThemeName;
  QStyle::StandardPixmap Fallback;
};
// Callers pass positions in this table, so its order matters: kAddImage 4 finds "list-add" and the
// 7 given for actGenerate finds "system-run". An entry inserted in the middle would shift the
// icons of all later ones.
constexpr TButtonImage kButtonImages[] = {
    {"document-new", QStyle::SP_FileIcon},
    {"document-open", QStyle::SP_DialogOpenButton},
    {"document-save", QStyle::SP_DialogSaveButton},
    {"document-save-as", QStyle::SP_DriveFDIcon},
    {"list-add", QStyle::SP_ArrowRight},
    {"list-remove", QStyle::SP_TrashIcon},
    {"edit-find", QStyle::SP_FileDialogContentsView},
    {"system-run", QStyle::SP_MediaPlay},
    {"application-exit", QStyle::SP_DialogCloseButton},
    {"help-contents", QStyle::SP_MessageBoxQuestion},
    {"help-about", QStyle::SP_MessageBoxInformation},
};

// The index is not checked, so it must lie between 0 and 10. The style icon is used when the
// desktop theme has no icon of that name.
QIcon ButtonImage(int index) {
  const TButtonImage& image = kButtonImages[index];
  return QIcon::fromTheme(image.ThemeName, QApplication::style()->standardIcon(image.Fallback));
}

// A directory does not count, nor does an empty path, so callers need no separate test for an
// empty field.
bool FileExists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !info.isDir();
}

// The two overloads convert in opposite directions, both as UTF-8: widgets hold QString, while the
// settings and script code takes std::string. The argument's type picks the direction.
std::string Text(const QString& s) {
  return s.toStdString();
}
QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

std::vector<std::string> Entries(const QListWidget* list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list->count(); ++i)
    entries.push_back(Text(list->item(i)->text()));
  return entries;
}

void AddEntries(QListWidget* list, const std::vector<std::string>& entries) {
  for (const std::string& e : entries)
    list->addItem(Text(e));
}

// A list can have a current item that is not selected, so both are tested and nothing goes unless
// the user sees it highlighted. Deleting a QListWidgetItem also takes it out of its list.
void RemoveSelected(QListWidget* list) {
  QListWidgetItem* item = list->currentItem();
  if (item && item->isSelected()) delete item;
}

// localtime returns a pointer to shared storage, so the result is formatted at once and not kept.
std::string Now() {
  const std::time_t now = std::time(nullptr);
  return GenerationStamp(*std::localtime(&now));
}

}  // namespace

TfrmMain::TfrmMain(TWizardStartup startup, QWidget* parent)
    : QMainWindow(parent), FStartup(std::move(startup)) {
  // The dialogs must exist before CreateRows, since every path field takes a reference to them.
  // Interactive reads the arguments from FStartup, not from the constructor's parameter, which has
  // been moved from.
  if (!FStartup.Dialogs)
    FStartup.Dialogs = Interactive() ? MakeQtDialogs(this) : MakeQuietDialogs();
  if (!FStartup.ShellVerb)
    FStartup.ShellVerb = [](const QString& verb, const QString& file) {
      platform::ShellVerb(Text(verb), Text(file));
    };
  setObjectName("frmMain");
  setWindowTitle("Laz Tarvo Wizard");
  // The actions come first because the menus and the tool bar add these same pointers, which are
  // null until then.
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateRows();
  resize(kClientWidth, kClientHeight);
  // Centres the window by subtracting its own middle from the screen's, so it has to follow
  // resize. On a free area of 1920 by 1080 at the origin, (959, 539) minus (346, 243) puts the
  // corner at (613, 296).
  move(screen()->availableGeometry().center() - rect().center());
  // Comes last because it fills the fields. If the defaults cannot be read, the error is shown and
  // the window still opens.
  Guarded(&TfrmMain::FormCreate);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::CreateActions() {
  actFileNew = MakeAction("actFileNew", "File", "&New", "Ctrl+N", 0, &TfrmMain::actFileNewExecute);
  actFileSave =
      MakeAction("actFileSave", "File", "&Save", "Ctrl+S", 2, &TfrmMain::actFileSaveExecute);
  actFileSaveAs =
      MakeAction("actFileSaveAs", "File", "Save &As..", "F12", 3, &TfrmMain::actFileSaveAsExecute);
  actFileOpen =
      MakeAction("actFileOpen", "File", "&Open", "Ctrl+O", 1, &TfrmMain::actFileOpenExecute);
  actGenerate =
      MakeAction("actGenerate", "File", "&Generate Script", "F5", 7, &TfrmMain::actGenerateExecute);
  actFileExit =
      MakeAction("actFileExit", "File", "&Exit", "Alt+F4", 8, &TfrmMain::actFileExitExecute);
  actHelpContents = MakeAction("actHelpContents", "Help", "&Contents", "F1", 9,
                               &TfrmMain::actHelpContentsExecute);
  actHelpAbout =
      MakeAction("actHelpAbout", "Help", "&About", "Ctrl+F1", 10, &TfrmMain::actHelpAboutExecute);
  actFileChangeOutput = MakeAction("actFileChangeOutput", "File", "Change &Output Filename", "",
                                   kNoImage, &TfrmMain::actFileChangeOutputExecute);
  // Checkable actions invert their own state when triggered; the state is the option.
  actOptionEdit =
      MakeAction("actOptionEdit", "Options", "&Edit Script on Generate", "", kNoImage, nullptr);
  actOptionCompile =
      MakeAction("actOptionCompile", "Options", "&Compile on Generate", "", kNoImage, nullptr);
  actOptionEdit->setCheckable(true);
  actOptionCompile->setCheckable(true);
}

// Creates an action owned by the window. A null handler leaves it unconnected, as for the two
// options, whose checked state is simply read later; an empty shortcut or kNoImage leaves that
// property unset.
QAction* TfrmMain::MakeAction(const QString& name, const QString& category, const QString& caption,
                              const QString& shortcut, int image, void (TfrmMain::*handler)()) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  action->setProperty("category", category);
  if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
  if (image != kNoImage) action->setIcon(ButtonImage(image));
  if (handler) connect(action, &QAction::triggered, this, [this, handler] { Guarded(handler); });
  // Shortcuts stay live for actions that no visible menu shows.
  addAction(action);
  return action;
}

void TfrmMain::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction(actFileNew);
  file->addSeparator();
  file->addAction(actFileOpen);
  file->addAction(actFileSave);
  file->addSeparator();
  file->addAction(actFileSaveAs);
  file->addSeparator();
  file->addAction(actGenerate);
  file->addSeparator();
  file->addAction(actFileExit);
  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->addAction(actFileChangeOutput);
  edit->addSeparator();
  edit->addAction(actOptionCompile);
  edit->addAction(actOptionEdit);
  // Contents has no menu item; F1 and the tool bar reach it.
  QMenu* help = menuBar()->addMenu("&Help");
  help->addAction(actHelpAbout);
}

// The buttons share their QAction objects with the menus, so a change to an action shows in both
// places.
void TfrmMain::CreateToolBar() {
  QToolBar* bar = addToolBar("ToolBar1");
  bar->setObjectName("ToolBar1");
  bar->setIconSize(QSize(kImageSize, kImageSize));
  bar->setMovable(false);
  bar->addAction(actFileNew);
  bar->addSeparator();
  bar->addAction(actFileOpen);
  bar->addAction(actFileSave);
  bar->addSeparator();
  bar->addAction(actFileSaveAs);
  bar->addSeparator();
  bar->addAction(actGenerate);
  bar->addSeparator();
  bar->addAction(actHelpContents);
  bar->addAction(actHelpAbout);
}

void TfrmMain::CreateRows() {
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  auto* box = new QWidget(scroll);
  auto* rows = new QVBoxLayout(box);
  rows->setSpacing(0);
  feInstallEXE = AddPathRow(rows, "Install EXE File : ", "feInstallEXE", false);
  feInstallEXE->SetFilter(kApplicationFilter, ".exe");
  // deInstallOutput is still null at this point. That is harmless because the lambda reads the
  // member only when the text changes, which first happens after all rows exist.
  connect(feInstallEXE, &TFileNameEdit::textChanged, this, [this] { feInstallEXEChange(); });
  deInstallOutput = AddPathRow(rows, "Install Output Directory : ", "deInstallOutput", true);
  fePressa = AddPathRow(rows, "Pressa Install EXE : ", "fePressa", false);
  fePressa->SetFilter(kApplicationFilter, ".exe");
  feInnoEXE = AddPathRow(rows, "Inno Compiler EXE : ", "feInnoEXE", false);
  feInnoEXE->SetFilter(kApplicationFilter, ".exe");
  feISS = AddPathRow(rows, "Install ISS File : ", "feISS", false);
  feISS->SetFilter("Inno Setup Scripts|*.iss", ".iss");
  deLaz = AddPathRow(rows, "Lazarus Install Directory : ", "deLaz", true);
  deInstallRemote = AddPathRow(rows, "Install Remote Directory : ", "deInstallRemote", true);
  cboBuild = new QComboBox(box);
  cboBuild->setObjectName("cboBuild");
  cboBuild->setEditable(true);  // typing selects the matching item, as a drop-down list would
  cboBuild->addItems({"Release", "Debug", ""});
  cboBuild->setEditText("Release");
  AddRow(rows, "Build Override  : ", cboBuild);
  // AddListRow hands back the list and, through its last two arguments, the add and remove buttons
  // that belong to it.
  lbUPX = AddListRow(rows, "PRESSA Files  : ", "ToolBar3", ToolButton10, ToolButton12);
  lbToDelete =
      AddListRow(rows, "EXE Files to Remove at Start : ", "ToolBar2", ToolButton7, ToolButton9);
  lbLaz = AddListRow(rows, "Lazarus Project Files : ", "ToolBar4", ToolButton13, ToolButton15);
  // Has to follow the three AddListRow calls: it copies the pointers into a table, and before
  // those calls they are null. The same holds for the connections below.
  NameWidgets();
  ConnectGuarded(ToolButton7, &TfrmMain::ToolButton7Click);
  ConnectGuarded(ToolButton9, &TfrmMain::ToolButton9Click);
  ConnectGuarded(ToolButton10, &TfrmMain::ToolButton10Click);
  ConnectGuarded(ToolButton12, &TfrmMain::ToolButton12Click);
  ConnectGuarded(ToolButton13, &TfrmMain::ToolButton13Click);
  ConnectGuarded(ToolButton15, &TfrmMain::ToolButton15Click);
  rows->addStretch();
  scroll->setWidget(box);
  setCentralWidget(scroll);
}

void TfrmMain::NameWidgets() {
  const std::pair<QWidget*, const char*> names[] = {
      {lbUPX, "lbUPX"},
      {lbToDelete, "lbToDelete"},
      {lbLaz, "lbLaz"},
      {ToolButton7, "ToolButton7"},
      {ToolButton9, "ToolButton9"},
      {ToolButton10, "ToolButton10"},
      {ToolButton12, "ToolButton12"},
      {ToolButton13, "ToolButton13"},
      {ToolButton15, "ToolButton15"},
  };
  for (const auto& [widget, name] : names)
    widget->setObjectName(name);
}

void TfrmMain::AddRow(QVBoxLayout* rows, const QString& label, QWidget* field) {
  auto* row = new QWidget(rows->parentWidget());
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* caption = new QLabel(label, row);
  caption->setFixedWidth(kLabelWidth);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  caption->setFrameShape(QFrame::Box);
  QFont bold = caption->font();
  bold.setBold(true);
  caption->setFont(bold);
  // The path and list fields are created without a parent; from here on the row owns them and
  // deletes them with the window.
  field->setParent(row);
  layout->addWidget(caption);
  layout->addWidget(field);
  rows->addWidget(row);
}

TFileNameEdit* TfrmMain::AddPathRow(QVBoxLayout* rows, const QString& label, const QString& name,
                                    bool directory) {
  const auto kind = directory ? TFileNameEdit::Kind::Directory : TFileNameEdit::Kind::File;
  // The field stores this reference for its whole life, so FStartup.Dialogs must not be replaced
  // once the rows are built.
  auto* edit = new TFileNameEdit(kind, *FStartup.Dialogs);
  edit->setObjectName(name);
  AddRow(rows, label, edit);
  return edit;
}

QListWidget* TfrmMain::AddListRow(QVBoxLayout* rows, const QString& label,
                                  const QString& toolBarName, QToolButton*& addButton,
                                  QToolButton*& removeButton) {
  auto* field = new QWidget;
  auto* layout = new QVBoxLayout(field);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(toolBarName, field);
  bar->setObjectName(toolBarName);
  auto makeButton = [bar](int image) {
    auto* button = new QToolButton(bar);
    button->setIcon(ButtonImage(image));
    bar->addWidget(button);
    return button;
  };
  addButton = makeButton(kAddImage);
  removeButton = makeButton(kRemoveImage);
  auto* list = new QListWidget(field);
  list->setFixedHeight(kListHeight);
  layout->addWidget(bar);
  layout->addWidget(list);
  AddRow(rows, label, field);
  return list;
}

void TfrmMain::ConnectGuarded(QToolButton* button, void (TfrmMain::*handler)()) {
  connect(button, &QToolButton::clicked, this, [this, handler] { Guarded(handler); });
}

// Keeps exceptions from travelling through Qt's event loop, which does not support them. The rest
// of the handler is skipped, so state it changed before the error stays changed. Only types
// derived from std::exception are caught.
void TfrmMain::Guarded(void (TfrmMain::*handler)()) {
  try {
    (this->*handler)();
  } catch (const std::exception& e) {
    FStartup.Dialogs->ShowError(QString::fromUtf8(e.what()));
  }
}

// Only the number of arguments decides: none or one means a person is at the window, two or more
// an unattended run.
bool TfrmMain::Interactive() const {
  return FStartup.Arguments.size() < 2;
}

void TfrmMain::FormCreate() {
  const TMachineDefaults defaults = ReadDefaults(Text(FStartup.DefaultsFile));
  deLaz->setText(Text(defaults.LazDir));
  cboBuild->setEditText(Text(defaults.BuildMode));
  fePressa->setText(Text(defaults.PressaExe));
  feInnoEXE->setText(Text(defaults.InnoExe));
  deInstallRemote->setText(Text(defaults.RemoteDir));
  actOptionEdit->setChecked(defaults.EditOnGenerate);
  actOptionCompile->setChecked(defaults.CompileOnGenerate);
}

// Saves what the fields show now. Since LoadSettings fills the same five fields from a project,
// the values of the project last opened become the defaults for the next start.
void TfrmMain::FormClose() {
  TMachineDefaults defaults;
  defaults.LazDir = Text(deLaz->text());
  defaults.BuildMode = Text(cboBuild->currentText());
  defaults.PressaExe = Text(fePressa->text());
  defaults.InnoExe = Text(feInnoEXE->text());
  defaults.RemoteDir = Text(deInstallRemote->text());
  defaults.EditOnGenerate = actOptionEdit->isChecked();
  defaults.CompileOnGenerate = actOptionCompile->isChecked();
  WriteDefaults(Text(FStartup.DefaultsFile), defaults);
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events also arrive when a hidden window is shown again; the flag limits the command line
  // to the first one.
  if (FFirstShow) FormShow();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A failure to write the defaults is reported but does not keep the window open, as the event is
  // accepted either way.
  Guarded(&TfrmMain::FormClose);
  event->accept();
}

void TfrmMain::FormShow() {
  if (!FFirstShow) return;
  // Cleared before the work starts, so a show event that arrives while a dialog is open cannot
  // apply the arguments a second time.
  FFirstShow = false;
  Guarded(&TfrmMain::ApplyCommandLine);
  // Reached even after an error, so an unattended run still ends; FScriptWritten then stays false.
  // Qt sends close events to hidden windows too, so FormClose runs here as well.
  if (!Interactive()) close();
}

void TfrmMain::ApplyCommandLine() {
  const QStringList& args = FStartup.Arguments;
  if (args.isEmpty()) {
    NewSettings();
  } else if (args.size() == 1) {
    // If the file does not exist, nothing is loaded and FSettingsFile stays empty, so the first
    // save asks for a name.
    LoadSettings(args[0]);
  } else {
    // Set before loading, so the settings are saved to this path even when it is new.
    FSettingsFile = args[0];
    // For a missing file this returns at once, and the generation below then works from the
    // machine defaults and creates the settings file.
    LoadSettings(args[0]);
    actGenerateExecute();
  }
}

// Clears what belongs to one project. The Lazarus, Pressa, Inno and remote paths and the build
// mode keep their values. With FSettingsFile empty, the next save goes through Save As.
void TfrmMain::NewSettings() {
  feInstallEXE->setText("");
  deInstallOutput->setText("");
  feISS->setText("");
  lbUPX->clear();
  lbLaz->clear();
  lbToDelete->clear();
  FSettingsFile.clear();
  FOutputFile.clear();
}

void TfrmMain::LoadSettings(const QString& path) {
  if (!FileExists(path)) return;
  FSettingsFile = path;
  const TWizardSettings s = ReadSettingsFile(Text(path));
  feInstallEXE->setText(Text(s.InstallExe));
  // Must follow the line above: setting the install EXE runs feInstallEXEChange, which puts the
  // EXE's own folder here when that file exists. In the other order the stored directory would be
  // lost.
  deInstallOutput->setText(Text(s.InstallOutput));
  feISS->setText(Text(s.IssFile));
  deLaz->setText(Text(s.LazDir));
  cboBuild->setEditText(Text(s.BuildMode));
  deInstallRemote->setText(Text(s.RemoteDir));
  fePressa->setText(Text(s.PressaExe));
  feInnoEXE->setText(Text(s.InnoExe));
  // The lists hold one project at a time: adding to the old entries would mix two projects.
  lbUPX->clear();
  lbLaz->clear();
  lbToDelete->clear();
  AddEntries(lbUPX, s.PressaProjects);
  AddEntries(lbLaz, s.LazProjects);
  AddEntries(lbToDelete, s.ToDelete);
  FOutputFile = Text(s.OutputFile);
}

void TfrmMain::SaveSettings() {
  if (FSettingsFile.isEmpty()) {
    // SaveSettingsAs calls back into SaveSettings, but only after setting a path, so the two
    // cannot loop. If the user cancels, nothing is saved.
    SaveSettingsAs();
    return;
  }
  // Fills in only a missing output path. One already set is kept, even after Save As has given the
  // settings a new name.
  if (FOutputFile.isEmpty()) FOutputFile = Text(DefaultOutputFile(Text(FSettingsFile)));
  TWizardSettings s;
  s.InstallExe = Text(feInstallEXE->text());
  s.InstallOutput = Text(deInstallOutput->text());
  s.IssFile = Text(feISS->text());
  s.LazDir = Text(deLaz->text());
  s.BuildMode = Text(cboBuild->currentText());
  s.RemoteDir = Text(deInstallRemote->text());
  s.PressaExe = Text(fePressa->text());
  s.InnoExe = Text(feInnoEXE->text());
  s.PressaProjects = Entries(lbUPX);
  s.LazProjects = Entries(lbLaz);
  s.ToDelete = Entries(lbToDelete);
  s.OutputFile = Text(FOutputFile);
  // The old file is replaced only once the new one is complete, so a failed save keeps it.
  bool saved = true;
  try {
    WriteWholeFile(Text(FSettingsFile), SettingsFileText(s));
  } catch (const support::EInOutError&) {
    saved = false;
  }
  // A failed write is reported here and not passed on, so actGenerateExecute carries on with the
  // script after it.
  if (!saved || !FileExists(FSettingsFile))
    FStartup.Dialogs->ShowMessage("There was a problem saving to: \n\r" + FSettingsFile);
}

void TfrmMain::SaveSettingsAs() {
  TFileDialogRequest request;
  request.Filter = kSettingsFilter;
  request.DefaultExt = ".bss";
  const QString chosen = FStartup.Dialogs->SaveFile(request);
  if (chosen.isEmpty()) return;
  FSettingsFile = chosen;
  SaveSettings();
}

// Only asks: the answer is not stored, and both callers keep the old FOutputFile when it comes
// back empty.
QString TfrmMain::ChooseOutputFile() {
  TFileDialogRequest request;
  request.Title = "Generate Output Script...";
  request.Filter = "tvScript Build Script (*.tarvo)|*.tarvo";
  request.DefaultExt = ".tarvo";
  request.Directory = Text(ExtractFilePath(Text(FSettingsFile)));
  request.FileName = Text(DefaultOutputFile(Text(FSettingsFile)));
  request.ConfirmOverwrite = true;
  return FStartup.Dialogs->SaveFile(request);
}

// Collects the values from the widgets, not from the saved file, so the script matches the form
// even if saving failed.
TScriptInputs TfrmMain::ScriptInputs() const {
  TScriptInputs in;
  in.InstallExe = Text(feInstallEXE->text());
  in.InnoExe = Text(feInnoEXE->text());
  in.IssFile = Text(feISS->text());
  in.LazDir = Text(deLaz->text());
  in.BuildMode = Text(cboBuild->currentText());
  in.PressaExe = Text(fePressa->text());
  in.RemoteDir = Text(deInstallRemote->text());
  in.OutputFile = Text(FOutputFile);
  in.Stamp = Now();
  // An account name of 20 characters is passed on whole; one of 21 or more becomes empty.
  in.UserName = ScriptUserName(platform::UserName());
  in.ToDelete = Entries(lbToDelete);
  in.LazProjects = Entries(lbLaz);
  in.PressaProjects = Entries(lbUPX);
  return in;
}

void TfrmMain::actGenerateExecute() {
  // Reset first, so that an exception further down leaves it false and main returns 1 for an
  // unattended run.
  FScriptWritten = false;
  SaveSettings();
  // SaveSettings normally supplies the path. It can still be empty when the user cancelled Save
  // As, and then the output file is asked for directly.
  if (FOutputFile.isEmpty()) {
    const QString chosen = ChooseOutputFile();
    if (!chosen.isEmpty()) FOutputFile = chosen;
  }
  // If that dialog was cancelled too, the path is empty and WriteWholeFile raises an error, so the
  // lines below do not run.
  WriteWholeFile(Text(FOutputFile), GenerateScript(ScriptInputs()));
  FScriptWritten = true;
  // An unattended run ends here: it starts no editor or build and shows no closing message.
  if (!Interactive()) return;
  if (actOptionEdit->isChecked()) FStartup.ShellVerb("edit", FOutputFile);
  if (actOptionCompile->isChecked()) FStartup.ShellVerb("Open", FOutputFile);
  FStartup.Dialogs->ShowMessage("File output to : \n\r" + FOutputFile);
}

void TfrmMain::actFileNewExecute() {
  NewSettings();
}

void TfrmMain::actFileOpenExecute() {
  TFileDialogRequest request;
  request.Filter = kSettingsFilter;
  const QString chosen = FStartup.Dialogs->OpenFile(request);
  if (!chosen.isEmpty()) LoadSettings(chosen);
}

void TfrmMain::actFileSaveExecute() {
  SaveSettings();
}

void TfrmMain::actFileSaveAsExecute() {
  SaveSettingsAs();
}

void TfrmMain::actFileExitExecute() {
  // Goes through closeEvent like the window's own close button, so the machine defaults are
  // written here too.
  close();
}

void TfrmMain::actFileChangeOutputExecute() {
  const QString chosen = ChooseOutputFile();
  // Changes the path in memory only. It reaches the settings file with the next save, and the
  // script appears there at the next generation.
  if (!chosen.isEmpty()) FOutputFile = chosen;
}

void TfrmMain::actHelpContentsExecute() {
  FStartup.Dialogs->ShowMessage(
      "Fill in details on the form, then click the \"Generate\" button to create your script, "
      "but save first");
}

void TfrmMain::actHelpAboutExecute() {
  FStartup.Dialogs->ShowMessage(
      "Laz Tarvo Wizard\nA Scripting Language Designed to run builds of compilers etc");
}

// Runs at each change of the text, so half-typed paths pass through here and are ignored. Once the
// path names an existing file, its folder replaces whatever the output directory held, including
// one typed by hand.
void TfrmMain::feInstallEXEChange() {
  const QString path = feInstallEXE->text();
  if (FileExists(path)) deInstallOutput->setText(Text(ExtractFilePath(Text(path))));
}

// Returns an empty list when the user cancels, so the loops in the callers then add nothing.
QStringList TfrmMain::AddFiles(const QString& filter) {
  TFileDialogRequest request;
  request.Title = "Add Existing Files...";
  request.Filter = filter;
  return FStartup.Dialogs->OpenFiles(request);
}

// Fills two lists at once: choosing "C:/b/tool.exe" adds it to the files to remove and
// "C:/b/tool.pressa" to the PRESSA files. Neither the derived file's existence nor duplicates are
// checked.
void TfrmMain::ToolButton7Click() {
  for (const QString& f : AddFiles(kApplicationFilter)) {
    lbToDelete->addItem(f);
    lbUPX->addItem(Text(ChangeFileExt(Text(f), ".pressa")));
  }
}

// The reverse of ToolButton7Click: "C:/b/tool.pressa" goes to the PRESSA files and "C:/b/tool.exe"
// to the files to remove.
void TfrmMain::ToolButton10Click() {
  for (const QString& f : AddFiles("Pressa Project Files|*.pressa")) {
    lbUPX->addItem(f);
    lbToDelete->addItem(Text(ChangeFileExt(Text(f), ".exe")));
  }
}

void TfrmMain::ToolButton13Click() {
  for (const QString& f : AddFiles("Lazarus Projects|*.lpi"))
    lbLaz->addItem(f);
}

// Removes from this list alone. The matching ".pressa" entry that ToolButton7Click added stays
// until it is removed from its own list, and the same holds the other way round for
// ToolButton12Click.
void TfrmMain::ToolButton9Click() {
  RemoveSelected(lbToDelete);
}

void TfrmMain::ToolButton12Click() {
  RemoveSelected(lbUPX);
}

void TfrmMain::ToolButton15Click() {
  RemoveSelected(lbLaz);
}

}  // namespace tarvo::wizard
