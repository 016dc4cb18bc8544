// The main window's Find, Replace, Goto and Insert commands.
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QSpinBox>

#include "editor/editorsearch.h"
#include "editor/editortext.h"
#include "editor/scripteditor.h"
#include "editor/searchdialogs.h"
#include "editor/udlggoto.h"
#include "editor/umain.h"

namespace tarvo::editor {
namespace {

// Carries out the window's search, goto and insert commands on synEdit. Find and Replace only
// bring up a dialog that does not block; its requests arrive later through dlgFindFind,
// dlgReplaceFind and dlgReplaceReplace, which pass them to the shared search_. Goto and the path
// and file inserts wait for an answer from prompts_ and leave the text alone when none is given.
void showNonModal(QDialog& dialog) {
  dialog.show();
  // show() changes nothing for a dialog that is already open, so these calls bring it back to the
  // front.
  dialog.raise();
  dialog.activateWindow();
}

}  // namespace

void TfrmMain::actEditFindExecute() {
  showNonModal(*dlgFind);
}

void TfrmMain::actEditReplaceExecute() {
  showNonModal(*dlgReplace);
}

void TfrmMain::dlgFindFind() {
  search_->find(dlgFind->request(), QStringLiteral("Find"), *dlgFind);
}

void TfrmMain::dlgReplaceFind() {
  search_->find(dlgReplace->request(), QStringLiteral("Replace"), *dlgReplace);
}

void TfrmMain::dlgReplaceReplace() {
  search_->replace(dlgReplace->request(), *dlgReplace);
}

void TfrmMain::actEditGotoExecute() {
  TfrmDLGGoto dialog(this);
  if (prompts_->showModal(dialog) == QDialog::Accepted)
    selectWholeLine(*synEdit, dialog.seLine->value());
}

void TfrmMain::actInsDateExecute() {
  insertText(*synEdit, QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
}

void TfrmMain::actInsFilenameExecute() {
  const QString path = prompts_->chooseFile(*dlgAdd);
  if (!path.isEmpty()) insertText(*synEdit, QDir::toNativeSeparators(path));
}

void TfrmMain::actInsDirExecute() {
  const QString path = prompts_->chooseFile(*dlgDir);
  if (!path.isEmpty()) insertText(*synEdit, QDir::toNativeSeparators(path));
}

void TfrmMain::actInsFileExecute() {
  const QString path = prompts_->chooseFile(*dlgAdd);
  if (path.isEmpty()) return;
  try {
    // The file is read before insertText is entered, so a FileError from reading leaves the text
    // as it was.
    insertText(*synEdit, fileAsLines(path, lineBreakOf(*synEdit)));
  } catch (const FileError& e) {
    showError(e);
  }
}

}  // namespace tarvo::editor
