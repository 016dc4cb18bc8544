// Tests of the wizard's window under Qt's offscreen platform, with scripted dialog answers.
#include "wizard/mainform.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QToolButton>
#include <csignal>
#include <memory>

#include "tests/qtapplication.h"
#include "tests/support/scratchdir.h"
#include "tests/wizard/fakedialogs.h"
#include "wizard/fileedit.h"

namespace tarvo::wizard {
namespace {

using support::test::ReadBytes;
using support::test::ScratchDir;
using support::test::WriteBytes;
using test::TDialogLog;
using test::TFakeDialogs;

// The initializer runs before main, so the environment is registered with GoogleTest before any
// test starts. Widgets can only be built while a QApplication exists. The pointer is never read,
// hence maybe_unused.
[[maybe_unused]] testing::Environment* const kQtApplication =
    tarvo::test::AddQtApplication("wizard_form_tests");

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// GoogleTest builds a new fixture for each test, so the folder, the log and the verbs start empty.
// The window refers to Log and to this fixture, so it must not outlive them. Tests keep it in a
// local variable, which is destroyed first.
class WizardForm : public testing::Test {
 protected:
  // A window with the defaults file in the scratch folder and the given command line.
  std::unique_ptr<TfrmMain> Open(QStringList arguments = {}) {
    TWizardStartup startup;
    startup.Arguments = std::move(arguments);
    startup.DefaultsFile = Q(Defaults());
    // The fake keeps only a reference to Log, so a test can queue answers after Open has handed
    // the fake to the window.
    startup.Dialogs = std::make_unique<TFakeDialogs>(Log);
    startup.ShellVerb = [this](const QString& verb, const QString& file) {
      Verbs << verb + " " + file;
    };
    auto form = std::make_unique<TfrmMain>(std::move(startup));
    // Open never calls show(), so FormShow is called by hand. Tests expect the defaults and a
    // command-line file to be in the fields once Open returns.
    form->FormShow();
    return form;
  }

  // A test that needs existing defaults must write this file before it calls Open.
  std::string Defaults() const { return Dir.File("tvWizard.ini"); }

  // Looks for a file name edit first and falls back to a combo box of the same name. The second
  // lookup is not checked for null, so the name must belong to one of the two kinds.
  static QString Field(TfrmMain& form, const char* name) {
    if (auto* edit = form.findChild<TFileNameEdit*>(name)) return edit->text();
    return form.findChild<QComboBox*>(name)->currentText();
  }
  // Uses the same lookup as Field. setEditText changes the typed text of a combo box without
  // selecting an entry, so the text need not be in its list.
  static void SetField(TfrmMain& form, const char* name, const QString& text) {
    if (auto* edit = form.findChild<TFileNameEdit*>(name))
      edit->setText(text);
    else
      form.findChild<QComboBox*>(name)->setEditText(text);
  }
  // Texts come in row order, so comparing the result also checks the order of the entries.
  static QStringList Entries(TfrmMain& form, const char* list) {
    QStringList out;
    auto* box = form.findChild<QListWidget*>(list);
    for (int i = 0; i < box->count(); ++i)
      out << box->item(i)->text();
    return out;
  }
  // click() emits its signal before it returns, so tests look at the lists straight afterwards. A
  // disabled button would ignore it.
  static void Click(TfrmMain& form, const char* button) {
    form.findChild<QToolButton*>(button)->click();
  }
  // Triggering a checkable action also flips its check mark, which is how tests switch on an
  // option that starts off.
  static void Trigger(TfrmMain& form, const char* action) {
    form.findChild<QAction*>(action)->trigger();
  }

  ScratchDir Dir;
  TDialogLog Log;
  // One "verb file" string per ShellVerb call, in call order. Empty means that nothing was passed
  // to the desktop.
  QStringList Verbs;
};

// Without a defaults file only the build mode has a value. Closing the window then creates the
// file, with empty keys for the unset fields and 0 for both options.
TEST_F(WizardForm, FirstStartWithoutDefaultsFile) {
  auto form = Open();
  EXPECT_EQ(Field(*form, "cboBuild"), "Release");
  for (const char* field : {"deLaz", "fePressa", "feInnoEXE", "deInstallRemote"})
    EXPECT_EQ(Field(*form, field), "") << field;
  EXPECT_FALSE(form->findChild<QAction*>("actOptionEdit")->isChecked());
  // The file is compared only after close(), since closing is what saves the defaults.
  form->close();
  EXPECT_EQ(ReadBytes(Defaults()),
            "[Defaults]\nLazEXE=\nLazBuild=Release\nUPXEXE=\nInnoEXE=\n"
            "RemoteInstallDir=\n\n[Options]\nEdit=0\nCompile=0\n\n");
}

TEST_F(WizardForm, DefaultsFileFillsTheMachineFieldsAndOptions) {
  // This input has CRLF line ends and no blank line between sections, while the wizard itself
  // writes LF and a blank line. It also lacks the Edit key, which must read as off.
  WriteBytes(Defaults(),
             "[Defaults]\r\nLazEXE=C:\\laz\r\nLazBuild=Debug\r\nUPXEXE=C:\\p.exe\r\n"
             "InnoEXE=C:\\i.exe\r\nRemoteInstallDir=R:\\\r\n[Options]\r\nCompile=1\r\n");
  auto form = Open();
  EXPECT_EQ(Field(*form, "deLaz"), "C:\\laz");
  EXPECT_EQ(Field(*form, "cboBuild"), "Debug");
  EXPECT_EQ(Field(*form, "fePressa"), "C:\\p.exe");
  EXPECT_EQ(Field(*form, "feInnoEXE"), "C:\\i.exe");
  EXPECT_EQ(Field(*form, "deInstallRemote"), "R:\\");
  EXPECT_FALSE(form->findChild<QAction*>("actOptionEdit")->isChecked());
  EXPECT_TRUE(form->findChild<QAction*>("actOptionCompile")->isChecked());
}

// Adding works in both directions: a.exe in the delete list brings a.pressa into the Pressa list,
// and c.pressa brings c.exe into the delete list. A Lazarus project has no partner.
TEST_F(WizardForm, AddButtonsFillTheirListsAndPairExecutablesWithPressaProjects) {
  auto form = Open();
  // Each click takes the answer at the front, so the order must match the clicks below. The last,
  // empty answer plays the cancelled dialog.
  Log.FilesAnswers = {{"/b/a.exe", "/b/b.exe"}, {"/b/c.pressa"}, {"/s/p.lpi"}, {}};
  Click(*form, "ToolButton7");
  Click(*form, "ToolButton10");
  Click(*form, "ToolButton13");
  Click(*form, "ToolButton7");  // cancelled
  EXPECT_EQ(Entries(*form, "lbToDelete"), QStringList({"/b/a.exe", "/b/b.exe", "/b/c.exe"}));
  EXPECT_EQ(Entries(*form, "lbUPX"), QStringList({"/b/a.pressa", "/b/b.pressa", "/b/c.pressa"}));
  EXPECT_EQ(Entries(*form, "lbLaz"), QStringList({"/s/p.lpi"}));
  // An assertion that stops the test, because the lines below index into Requests. The cancelled
  // dialog counts too, as the fake records a request before it answers.
  ASSERT_EQ(Log.Requests.size(), 4u);
  EXPECT_EQ(Log.Requests[0].Title, "Add Existing Files...");
  EXPECT_EQ(Log.Requests[0].Filter, "Application Files|*.exe");
  EXPECT_EQ(Log.Requests[1].Filter, "Pressa Project Files|*.pressa");
  EXPECT_EQ(Log.Requests[2].Filter, "Lazarus Projects|*.lpi");
}

// The pairing applies only when files are added. Removing b.pressa leaves b.exe in the delete
// list, and removing a.exe leaves a.pressa.
TEST_F(WizardForm, RemoveTouchesOnlyItsOwnList) {
  auto form = Open();
  Log.FilesAnswers = {{"/b/a.exe", "/b/b.exe"}};
  Click(*form, "ToolButton7");
  auto* upx = form->findChild<QListWidget*>("lbUPX");
  Click(*form, "ToolButton12");  // nothing selected: nothing removed
  EXPECT_EQ(upx->count(), 2);
  upx->setCurrentRow(1);
  Click(*form, "ToolButton12");
  EXPECT_EQ(Entries(*form, "lbUPX"), QStringList({"/b/a.pressa"}));
  EXPECT_EQ(Entries(*form, "lbToDelete"), QStringList({"/b/a.exe", "/b/b.exe"}));
  form->findChild<QListWidget*>("lbToDelete")->setCurrentRow(0);
  Click(*form, "ToolButton9");
  EXPECT_EQ(Entries(*form, "lbToDelete"), QStringList({"/b/b.exe"}));
  EXPECT_EQ(Entries(*form, "lbUPX"), QStringList({"/b/a.pressa"}));
}

// A plain Save in a window without a settings file asks for a name, as Save As does. The output
// path is that name with its extension replaced, so "my app.bss" gives "my app.tarvo".
TEST_F(WizardForm, SaveAsNamesTheOutputAfterTheSettingsFile) {
  auto form = Open();
  const QString bss = Q(Dir.File("my app.bss"));
  Log.FileAnswers = {bss};
  Trigger(*form, "actFileSave");
  ASSERT_EQ(Log.Requests.size(), 1u);
  EXPECT_EQ(Log.Requests[0].Filter, "Build Script Settings (*.bss)|*.bss");
  EXPECT_EQ(Log.Requests[0].DefaultExt, ".bss");
  EXPECT_EQ(form->SettingsFile(), bss);
  EXPECT_EQ(form->OutputFile(), Q(Dir.File("my app.tarvo")));
  const std::string text = ReadBytes(bss.toStdString());
  // The searched text runs on into the next section, so it also proves that OutputFilename is the
  // last key of [File].
  EXPECT_NE(text.find("OutputFilename=" + Dir.File("my app.tarvo") + "\r\n\r\n[UPX]"),
            std::string::npos)
      << text;
  EXPECT_TRUE(Log.Messages.isEmpty());
}

TEST_F(WizardForm, CancelledSaveAsChangesNothing) {
  auto form = Open();
  // No answer is queued, so the fake returns an empty path, which counts as cancelled.
  Trigger(*form, "actFileSave");
  EXPECT_EQ(form->SettingsFile(), "");
  EXPECT_EQ(form->OutputFile(), "");
}

TEST_F(WizardForm, FailedSaveIsReported) {
  auto form = Open();
  // The parent folder does not exist, so the file cannot be created.
  const QString bss = Q(Dir.File("no/such/folder/p.bss"));
  Log.FileAnswers = {bss};
  Trigger(*form, "actFileSaveAs");
  // A failed save arrives through ShowMessage and not ShowError, unlike a failed script write in
  // Generate.
  EXPECT_EQ(Log.Messages, QStringList({"There was a problem saving to: \n\r" + bss}));
  EXPECT_TRUE(Log.Errors.isEmpty());
}

TEST_F(WizardForm, FailedSaveKeepsTheOldFile) {
  auto form = Open();
  const std::string bss = Dir.File("p.bss");
  const std::string old = "[File]\r\nInstallEXE=old\r\n";
  WriteBytes(bss, old);
  // The file-size limit breaks the write of the new settings part way.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again without privileges.
  rlimit small = saved;
  // The old text has 24 bytes, so the limit is 25. The new settings name every key and are longer,
  // so their write must fail. The old file can survive only if the new text is not written over it
  // directly.
  small.rlim_cur = old.size() + 1;
  // By default SIGXFSZ ends the process. When it is ignored, the write returns an error that the
  // wizard can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  Log.FileAnswers = {Q(bss)};
  Trigger(*form, "actFileSaveAs");
  // The limit holds for the whole process, so it is lifted before the checks and before other
  // tests write files.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(ReadBytes(bss), old);
  EXPECT_EQ(Log.Messages, QStringList({"There was a problem saving to: \n\r" + Q(bss)}));
  EXPECT_EQ(Dir.Listing(), "p.bss;");  // no temporary file left behind
}

// Loading replaces the whole form. Keys absent from the file empty their fields, even a machine
// field such as deLaz, and old.lpi gives way to new.lpi instead of standing beside it.
TEST_F(WizardForm, LoadFillsFieldsEmptiesMissingKeysAndReplacesTheLists) {
  const std::string bss = Dir.File("proj.bss");
  // There is no OutputFilename here, so the output path has to be derived from proj.bss.
  WriteBytes(bss,
             "[File]\r\nInstallEXE=C:\\o\\Setup.exe\r\nInstallBuild=Debug\r\n"
             "[LAZ]\r\nCount=1\r\n1=C:\\s\\new.lpi\r\n");
  auto form = Open();
  SetField(*form, "deLaz", "C:\\laz");
  SetField(*form, "feISS", "C:\\old.iss");
  Log.FilesAnswers = {{"C:\\s\\old.lpi"}};
  Click(*form, "ToolButton13");
  form->LoadSettings(Q(bss));
  EXPECT_EQ(Field(*form, "feInstallEXE"), "C:\\o\\Setup.exe");
  EXPECT_EQ(Field(*form, "cboBuild"), "Debug");
  EXPECT_EQ(Field(*form, "deLaz"), "");
  EXPECT_EQ(Field(*form, "feISS"), "");
  EXPECT_EQ(Entries(*form, "lbLaz"), QStringList({"C:\\s\\new.lpi"}));
  EXPECT_EQ(form->SettingsFile(), Q(bss));
  EXPECT_EQ(form->OutputFile(), Q(Dir.File("proj.tarvo")));
}

TEST_F(WizardForm, OpeningAMissingFileDoesNothing) {
  auto form = Open();
  SetField(*form, "feISS", "C:\\keep.iss");
  // The dialog does return a path, but no such file exists. This is a different case from a
  // cancelled dialog, with the same silent result.
  Log.FileAnswers = {Q(Dir.File("absent.bss"))};
  Trigger(*form, "actFileOpen");
  EXPECT_EQ(Log.Requests.at(0).Filter, "Build Script Settings (*.bss)|*.bss");
  EXPECT_EQ(Field(*form, "feISS"), "C:\\keep.iss");
  EXPECT_EQ(form->SettingsFile(), "");
  EXPECT_TRUE(Log.Messages.isEmpty());
  EXPECT_TRUE(Log.Errors.isEmpty());
}

// A stored OutputFilename wins over the derived name: one.bss alone would give one.tarvo in the
// scratch folder.
TEST_F(WizardForm, CommandLineWithOneArgumentOpensThatFile) {
  const std::string bss = Dir.File("one.bss");
  WriteBytes(bss, "[File]\r\nInstallISS=C:\\x.iss\r\nOutputFilename=C:\\out\\x.tarvo\r\n");
  auto form = Open({Q(bss)});
  EXPECT_EQ(Field(*form, "feISS"), "C:\\x.iss");
  EXPECT_EQ(form->OutputFile(), "C:\\out\\x.tarvo");
}

TEST_F(WizardForm, NewEmptiesTheProjectAndKeepsTheMachineFields) {
  const std::string bss = Dir.File("full.bss");
  WriteBytes(
      bss,
      "[File]\r\nInstallEXE=C:\\o\\S.exe\r\nInstallOutput=C:\\o\\\r\nInstallISS=C:\\s.iss\r\n"
      "InstallLaz=C:\\laz\r\nInstallBuild=Debug\r\nInstallRemote=R:\\\r\n"
      "InstallUPX=C:\\p.exe\r\nInstallISSEXE=C:\\i.exe\r\n"
      "[EXE]\r\nCount=1\r\n1=C:\\a.exe\r\n[UPX]\r\nCount=1\r\n1=C:\\a.pressa\r\n"
      "[LAZ]\r\nCount=1\r\n1=C:\\a.lpi\r\n");
  auto form = Open({Q(bss)});
  Trigger(*form, "actFileNew");
  for (const char* field : {"feInstallEXE", "deInstallOutput", "feISS"})
    EXPECT_EQ(Field(*form, field), "") << field;
  // These values came from full.bss, and no defaults file exists. New therefore leaves the fields
  // as they are; reloading defaults would turn Debug into Release.
  const std::pair<const char*, const char*> kept[] = {{"deLaz", "C:\\laz"},
                                                      {"cboBuild", "Debug"},
                                                      {"deInstallRemote", "R:\\"},
                                                      {"fePressa", "C:\\p.exe"},
                                                      {"feInnoEXE", "C:\\i.exe"}};
  for (const auto& [field, value] : kept)
    EXPECT_EQ(Field(*form, field), value) << field;
  for (const char* list : {"lbUPX", "lbLaz", "lbToDelete"})
    EXPECT_TRUE(Entries(*form, list).isEmpty()) << list;
  EXPECT_EQ(form->SettingsFile(), "");
  EXPECT_EQ(form->OutputFile(), "");
}

TEST_F(WizardForm, AnExistingInstallerSetsTheOutputDirectory) {
  auto form = Open();
  const std::string exe = Dir.File("Setup.exe");
  WriteBytes(exe, "MZ");
  // The missing file goes first, while the output directory is still empty, to show that a path
  // alone does not set it.
  SetField(*form, "feInstallEXE", Q(Dir.File("missing.exe")));
  EXPECT_EQ(Field(*form, "deInstallOutput"), "");
  SetField(*form, "feInstallEXE", Q(exe));
  EXPECT_EQ(Field(*form, "deInstallOutput"), Q(Dir.Path().string() + "/"));
}

TEST_F(WizardForm, GenerateSavesWritesTheScriptAndHandsItToTheDesktop) {
  const std::string bss = Dir.File("build me.bss");
  auto form = Open();
  form->findChild<QAction*>("actOptionEdit")->trigger();
  form->findChild<QAction*>("actOptionCompile")->trigger();
  // One file answer is enough: it names the settings, and the script path follows from it without
  // a second dialog.
  Log.FileAnswers = {Q(bss)};
  Log.FilesAnswers = {{"C:\\s\\app.lpi"}};
  Click(*form, "ToolButton13");
  Trigger(*form, "actGenerate");
  const QString script = Q(Dir.File("build me.tarvo"));
  EXPECT_TRUE(Log.Errors.isEmpty()) << Log.Errors.join("|").toStdString();
  EXPECT_NE(ReadBytes(bss).find("[LAZ]\r\nCount=1\r\n1=C:\\s\\app.lpi\r\n"), std::string::npos);
  const std::string text = ReadBytes(script.toStdString());
  EXPECT_TRUE(text.starts_with("program buildme;\r\n\r\n")) << text;
  // deLaz is empty, so the tool path starts at the backslash and --lazarusdir gets empty quotes.
  // Release is the build mode of a missing defaults file.
  EXPECT_NE(
      text.find("         ShellRunWait('\\LazBuild.exe','\"C:\\s\\app.lpi\" --lazarusdir=\"\" "
                "-B  --build-mode=Release', wt_MIN);\r\n"),
      std::string::npos)
      << text;
  // Editing comes before running, and both get the script, not the settings file.
  EXPECT_EQ(Verbs, QStringList({"edit " + script, "Open " + script}));
  EXPECT_EQ(Log.Messages, QStringList({"File output to : \n\r" + script}));
}

// The settings file is known from the command line and names its own output, so Generate needs no
// dialog. Both options are off, so only the message follows.
TEST_F(WizardForm, GenerateWithoutOptionsAsksNothingOfTheDesktop) {
  const std::string bss = Dir.File("p.bss");
  WriteBytes(bss, "[File]\r\nOutputFilename=" + Dir.File("elsewhere.tarvo") + "\r\n");
  auto form = Open({Q(bss)});
  Trigger(*form, "actGenerate");
  EXPECT_TRUE(Verbs.isEmpty());
  EXPECT_FALSE(ReadBytes(Dir.File("elsewhere.tarvo")).empty());
  EXPECT_EQ(Log.Messages, QStringList({"File output to : \n\r" + Q(Dir.File("elsewhere.tarvo"))}));
}

TEST_F(WizardForm, GenerateWithBothDialogsCancelledReportsTheWriteError) {
  auto form = Open();
  // With the edit option on, the empty Verbs below shows that a failed write stops the hand-over
  // to the desktop.
  form->findChild<QAction*>("actOptionEdit")->trigger();
  Trigger(*form, "actGenerate");
  ASSERT_EQ(Log.Requests.size(), 2u);  // Save As, then the output script
  EXPECT_EQ(Log.Requests[1].Title, "Generate Output Script...");
  EXPECT_EQ(Log.Requests[1].Filter, "tvScript Build Script (*.tarvo)|*.tarvo");
  EXPECT_TRUE(Log.Requests[1].ConfirmOverwrite);
  EXPECT_EQ(Log.Errors.size(), 1);
  EXPECT_TRUE(Log.Messages.isEmpty());
  EXPECT_TRUE(Verbs.isEmpty());
}

TEST_F(WizardForm, ChangeOutputFilenameStartsBesideTheSettings) {
  const std::string bss = Dir.File("s.bss");
  WriteBytes(bss, "[File]\r\nInstallISS=x\r\n");
  auto form = Open({Q(bss)});
  Log.FileAnswers = {Q(Dir.File("other.tarvo"))};
  Trigger(*form, "actFileChangeOutput");
  EXPECT_EQ(Log.Requests.at(0).Directory, Q(Dir.Path().string() + "/"));
  EXPECT_EQ(Log.Requests.at(0).FileName, Q(Dir.File("s.tarvo")));
  EXPECT_EQ(form->OutputFile(), Q(Dir.File("other.tarvo")));
  // The settings file is already known, so this Save must not ask. No answer is left in the queue,
  // and a dialog here would count as cancelled and leave the file without the new name.
  Trigger(*form, "actFileSave");
  EXPECT_NE(ReadBytes(bss).find("OutputFilename=" + Dir.File("other.tarvo")), std::string::npos);
}

TEST_F(WizardForm, ContentsExplainsTheWorkflow) {
  auto form = Open();
  Trigger(*form, "actHelpContents");
  EXPECT_EQ(Log.Messages,
            QStringList({"Fill in details on the form, then click the \"Generate\" button to "
                         "create your script, but save first"}));
}

}  // namespace
}  // namespace tarvo::wizard
