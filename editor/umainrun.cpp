// The main window's Syntax Check and Run: a fresh host per action, then the messages list,
// the debug output and the listing.
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

#include "editor/editortext.h"
#include "editor/messagelist.h"
#include "editor/scripteditor.h"
#include "editor/scriptrun.h"
#include "editor/udlggoto.h"
#include "editor/umain.h"

namespace tarvo::editor {
namespace {

const QString kCaption = QStringLiteral("tvEditor");
const QString kRunComplete = QStringLiteral("Script execution complete, successfully!");
const QString kErrorKind = QStringLiteral("Error");
constexpr int kCompilerTab = 0;

// Clears a flag when the run ends, however it ends.
class RunningScope {
 public:
  explicit RunningScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningScope() { flag_ = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void TfrmMain::clearToolViews() {
  lvMessages->clear();
  memDecompiler->clear();
  memDebug->clear();
  FCompiled.clear();
}

ScriptSource TfrmMain::currentSource() const {
  return {editorLines(*synEdit), FFileName, FEncoding};
}

void TfrmMain::showMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kCaption, text, QMessageBox::Ok, this);
  prompts_->ask(box);
}

void TfrmMain::actEXERunExecute() {
  clearToolViews();
  ScriptOutcome outcome;
  try {
    RunningScope running(FRunning);
    PaintPump pump;
    outcome = runScript(currentSource(), [&pump] { pump(); });
  } catch (const std::exception& e) {
    showError(e);
    return;
  }
  memDebug->setPlainText(outcome.debugText);
  FCompiled = outcome.listing;
  memDecompiler->setPlainText(FCompiled);
  if (!outcome.messageText.isEmpty()) FillMessages(*lvMessages, outcome.messageText);
  if (outcome.runStop) showRunStop(*outcome.runStop);
  if (lvMessages->topLevelItemCount() == 0) showMessage(kRunComplete);
  pcTools->setCurrentIndex(kCompilerTab);
}

// A run-time error is a row like the compiler's errors; its line is selected when it lies in
// the text shown, not in an include file.
void TfrmMain::showRunStop(const RunStop& stop) {
  const bool inThisText = stop.fileName.isEmpty() || stop.fileName == FFileName;
  const QString text =
      inThisText ? stop.text : stop.text + QStringLiteral(" (") + stop.fileName + QLatin1Char(')');
  QTreeWidgetItem* item = addMessageRow(*lvMessages, kErrorKind, QString::number(stop.col),
                                        QString::number(stop.row), text, kImageError);
  lvMessages->setCurrentItem(item);
  if (!inThisText || stop.row <= 0) return;
  selectWholeLine(*synEdit, stop.row);
  synEdit->ensureLineVisible(stop.row - 1);
}

void TfrmMain::actEXECheckExecute() {
  clearToolViews();
  ScriptOutcome outcome;
  try {
    outcome = checkScript(currentSource(), [this](const QString& text) { showMessage(text); });
  } catch (const std::exception& e) {
    showError(e);
    return;
  }
  if (!outcome.messageText.isEmpty()) FillMessages(*lvMessages, outcome.messageText);
  pcTools->setCurrentIndex(kCompilerTab);
  memDebug->setPlainText(outcome.debugText);
}

// Columns and rows count from 1; a place past the text's end goes to the nearest character.
void TfrmMain::lvMessagesDblClick() {
  const QList<QTreeWidgetItem*> selected = lvMessages->selectedItems();
  MessagePlace place;
  if (selected.isEmpty() || !messagePlace(*selected.first(), place)) return;
  const int line = std::clamp(place.row - 1, 0, synEdit->lines() - 1);
  const int length = static_cast<int>(bareLine(*synEdit, line).size());
  synEdit->setCursorPosition(line, std::clamp(place.col - 1, 0, length));
  synEdit->setFocus();
}

}  // namespace tarvo::editor
