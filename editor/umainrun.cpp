// The main window's Syntax Check and Run: a fresh host per action, then the messages list,
// the debug output and the listing; Stop while a script runs.
#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <utility>

#include "editor/editortext.h"
#include "editor/messagelist.h"
#include "editor/scripteditor.h"
#include "editor/scriptrun.h"
#include "editor/searchdialogs.h"
#include "editor/udlggoto.h"
#include "editor/umain.h"

namespace tarvo::editor {
namespace {

// Runs or checks the text in the editor and shows the outcome in the tool area. A run first offers
// to save, clears the old results and holds the running state while runScript works; its callback
// handles events and passes on a Stop through FStopRequested. Afterwards the outcome fills the
// debug memo, the listing and the messages list, and an empty list counts as success. A check
// fills the list and the debug memo without the running state. Double-clicking a message leads
// back to its place, with FMessagesFile naming the main file the rows came from.
const QString kCaption = QStringLiteral("tvEditor");
const QString kRunComplete = QStringLiteral("Script execution complete, successfully!");
const QString kErrorKind = QStringLiteral("Error");
const QString kStoppedKind = QStringLiteral("Stopped");
const QString kStoppedText = QStringLiteral("Script stopped by the user");
const QString kRunningStatus = QStringLiteral("Running... (Ctrl+F2 or Escape stops the script)");
const QString kStoppedStatus = QStringLiteral("Script stopped.");
const QString kFailedStatus = QStringLiteral("Script failed: see the Compiler tab.");
const QString kCompleteStatus = QStringLiteral("Script ran to its end.");
const QString kCheckedStatus = QStringLiteral("Syntax check done.");
const QString kUnsavedTextGone =
    QStringLiteral("This message is about the unsaved text that was run, which is no longer open.");
constexpr int kCompilerTab = 0;

// Sets the running state for one run and clears it however the run ends.
class RunningScope {
 public:
  // set_ must already hold the function when the body calls it, which the initializer ensures.
  explicit RunningScope(std::function<void(bool)> set) : set_(std::move(set)) { set_(true); }
  ~RunningScope() { set_(false); }
  // A copy's destructor would end the running state a second time, while the run still goes on.
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  std::function<void(bool)> set_;
};

// Compares spelling first, then resolved paths, so "/work/./a.tarvo" equals "/work/a.tarvo" if the
// file exists. Two empty names are equal, which openMessageFile uses for an unsaved text; a file
// that does not exist equals only its own spelling.
bool sameFile(const QString& a, const QString& b) {
  if (a == b) return true;
  const QString canonicalA = QFileInfo(a).canonicalFilePath();
  return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

}  // namespace

void TfrmMain::clearToolViews() {
  lvMessages->clear();
  // The next messages will be about the current file, so callers that change FFileName do that
  // first.
  FMessagesFile = FFileName;
  memDecompiler->clear();
  memDebug->clear();
  FCompiled.clear();
}

ScriptSource TfrmMain::currentSource() const {
  // Takes the lines from the editor and not from disk, so running without saving runs what is
  // shown.
  return {editorLines(*synEdit), FFileName, FEncoding};
}

void TfrmMain::showMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kCaption, text, QMessageBox::Ok, this);
  prompts_->ask(box);
}

bool TfrmMain::offerSaveBeforeRun() {
  if (!synEdit->isModified()) return true;
  QMessageBox box(QMessageBox::Question, kCaption,
                  QStringLiteral("The script has unsaved changes.\nSave them before running?"),
                  QMessageBox::Save | QMessageBox::No | QMessageBox::Cancel, this);
  // Only the label changes; the button still answers QMessageBox::No, the value settleChanges is
  // given to accept.
  box.button(QMessageBox::No)->setText(QStringLiteral("Run &without saving"));
  return settleChanges(box, QMessageBox::No);
}

void TfrmMain::setRunning(bool running) {
  // Set first, because synEditChange below leaves undo and redo alone while FRunning is true.
  FRunning = running;
  for (QAction* action : actMain.all)
    action->setEnabled(!running);
  // Follows the loop, which has just given Stop the same state as all other actions.
  actMain.actEXEStop->setEnabled(running);
  mnuRecent->setEnabled(!running && !recent_.files().isEmpty());
  synEdit->setReadOnly(running);
  // The search dialogs are not modal and may be open, so they are disabled apart from the actions.
  dlgFind->setEnabled(!running);
  dlgReplace->setEnabled(!running);
  if (running) {
    FStopRequested = false;
    statusBar()->showMessage(kRunningStatus);
  } else {
    synEditChange();  // the undo and redo actions follow the text again
  }
}

void TfrmMain::actEXEStopExecute() {
  // Only leaves a request; the script ends once the callback in actEXERunExecute next returns
  // false.
  if (FRunning) FStopRequested = true;
}

void TfrmMain::actEXERunExecute() {
  if (FRunning || !offerSaveBeforeRun()) return;
  // Comes after the save offer, since saving an unnamed text gives it a name that FMessagesFile
  // must pick up.
  clearToolViews();
  ScriptOutcome outcome;
  try {
    // Lives inside the try block, so the running state has ended before the error box opens or the
    // results are filled in.
    RunningScope running([this](bool on) { setRunning(on); });
    EventPump pump;
    // Events are handled before the flag is read, so a Stop pressed meanwhile takes effect in the
    // same call.
    outcome = runScript(currentSource(), [this, &pump] {
      pump();
      return !FStopRequested;
    });
  } catch (const std::exception& e) {
    statusBar()->clearMessage();
    showError(e);
    return;
  }
  memDebug->setPlainText(outcome.debugText);
  FCompiled = outcome.listing;
  memDecompiler->setPlainText(FCompiled);
  if (!outcome.messageText.isEmpty())
    FillMessages(*lvMessages, outcome.messageText, outcome.messageFiles);
  if (outcome.runStop) showRunStop(*outcome.runStop);
  if (outcome.stopped) {
    // This row also keeps the list from being empty, so the success box below does not appear for
    // a stopped script.
    addMessageRow(*lvMessages, kStoppedKind, QString(), QString(), kStoppedText, kImageHint);
    statusBar()->showMessage(kStoppedStatus);
  } else {
    statusBar()->showMessage(lvMessages->topLevelItemCount() == 0 ? kCompleteStatus
                                                                  : kFailedStatus);
  }
  if (lvMessages->topLevelItemCount() == 0) showMessage(kRunComplete);
  pcTools->setCurrentIndex(kCompilerTab);
}

// A run-time error is a row like the compiler's errors; its line is selected when it lies in
// the text shown, not in an include file.
void TfrmMain::showRunStop(const RunStop& stop) {
  QTreeWidgetItem* item =
      addMessageRow(*lvMessages, kErrorKind, QString::number(stop.col), QString::number(stop.row),
                    stop.text, kImageError, stop.fileName);
  lvMessages->setCurrentItem(item);
  // An error in an include file or without a row number gets its row in the list but moves nothing
  // in the editor.
  if (!stop.fileName.isEmpty() || stop.row <= 0) return;
  selectWholeLine(*synEdit, stop.row);
  synEdit->ensureLineVisible(stop.row - 1);
}

void TfrmMain::actEXECheckExecute() {
  if (FRunning) return;
  clearToolViews();
  ScriptOutcome outcome;
  try {
    // Uses the text as it is, with no offer to save and no running state, so Stop stays disabled
    // during a check.
    outcome = checkScript(currentSource(), [this](const QString& text) { showMessage(text); });
  } catch (const std::exception& e) {
    showError(e);
    return;
  }
  if (!outcome.messageText.isEmpty())
    FillMessages(*lvMessages, outcome.messageText, outcome.messageFiles);
  pcTools->setCurrentIndex(kCompilerTab);
  memDebug->setPlainText(outcome.debugText);
  statusBar()->showMessage(kCheckedStatus);
}

// Columns and rows count from 1; a place past the text's end goes to the nearest character.
// A message about an include file opens that file first.
void TfrmMain::lvMessagesDblClick() {
  const QList<QTreeWidgetItem*> selected = lvMessages->selectedItems();
  MessagePlace place;
  if (selected.isEmpty() || !messagePlace(*selected.first(), place)) return;
  // Has to precede the clamping below, which measures the text that is then shown.
  if (!openMessageFile(*selected.first())) return;
  // In a text of 10 lines, row 12 gives index 11 and is clamped to 9, the last line. The column is
  // limited in the same way by that line's length.
  const int line = std::clamp(place.row - 1, 0, synEdit->lines() - 1);
  const int length = static_cast<int>(bareLine(*synEdit, line).size());
  synEdit->setCursorPosition(line, std::clamp(place.col - 1, 0, length));
  synEdit->setFocus();
}

// The rows stay: they lead back to the main file, which a double-click opens again.
bool TfrmMain::openMessageFile(const QTreeWidgetItem& item) {
  const QString file = messageFile(item);
  const QString wanted = file.isEmpty() ? FMessagesFile : file;
  // Tested before anything is loaded, so edits in the file already shown are kept and no question
  // is asked. It also covers an unsaved text that is still open, where both names are empty.
  if (sameFile(wanted, FFileName)) return true;
  if (wanted.isEmpty()) {
    showMessage(kUnsavedTextGone);
    return false;
  }
  if (FRunning || !confirmDiscard()) return false;
  LoadFile(wanted);
  fillRecentMenu();
  // After a failed load FFileName still names the old file, so the result is false and the caret
  // is not moved in the wrong text.
  return sameFile(wanted, FFileName);
}

}  // namespace tarvo::editor
