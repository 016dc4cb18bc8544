// The editor's search and replace steps.
#include "editor/editorsearch.h"

#include <QMessageBox>

#include <algorithm>

#include "editor/editortext.h"
#include "editor/prompts.h"
#include "editor/scripteditor.h"

namespace tarvo::editor {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kNotFound = QStringLiteral("Text was not found!");
const QString kReplaceCaption = QStringLiteral("Replace");
const QString kReplacementsMade = QStringLiteral("  replacements made.");

// The search counts the text's 16-bit units; the editor's line index counts characters, and a
// character beyond the basic plane takes two units.
int unitsToIndex(const QString& line, int units) {
  return static_cast<int>(QStringView(line).first(units).toUcs4().size());
}

int indexToUnits(const QString& line, int index) {
  int units = 0;
  for (int i = 0; i < index && units < line.size(); ++i)
    units += QChar::isHighSurrogate(line.at(units).unicode()) ? 2 : 1;
  return std::min(units, static_cast<int>(line.size()));
}

}  // namespace

QString EditorSearch::wholeText() const {
  return editorLines(editor_).join(kLineBreak);
}

void EditorSearch::lineIndexAt(int pos, int& line, int& index) const {
  line = 0;
  for (;;) {
    const QString text = bareLine(editor_, line);
    const int length = static_cast<int>(text.size());
    if (pos <= length || line + 1 >= editor_.lines()) {
      index = unitsToIndex(text, std::min(pos, length));
      return;
    }
    pos -= length + static_cast<int>(kLineBreak.size());
    ++line;
  }
}

int EditorSearch::offsetOf(int line, int index) const {
  int offset = indexToUnits(bareLine(editor_, line), index);
  for (int i = 0; i < line; ++i)
    offset += static_cast<int>(bareLine(editor_, i).size() + kLineBreak.size());
  return offset;
}

// Case-insensitive matching compares character by character, so positions stay those of the
// text as the editor holds it even where upper-casing would change a character's length.
bool EditorSearch::find(const SearchRequest& request, const QString& caption, QWidget& asker) {
  FindFound = false;
  const QString text = wholeText();
  const Qt::CaseSensitivity sensitivity =
      request.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const qsizetype at = request.findText.isEmpty() || FindPos > text.size()
                           ? -1
                           : text.indexOf(request.findText, FindPos, sensitivity);
  if (at < 0) {
    // The last match stays where it is but is no longer selected: nothing typed can replace it.
    int line = 0, index = 0;
    editor_.getCursorPosition(&line, &index);
    editor_.setCursorPosition(line, index);
    if (!request.replaceAll) tell(asker, QMessageBox::Warning, caption, kNotFound);
    FindPos = 0;
    return false;
  }
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  const int start = static_cast<int>(at);
  const int end = start + static_cast<int>(request.findText.size());
  lineIndexAt(start, lineFrom, indexFrom);
  lineIndexAt(end, lineTo, indexTo);
  editor_.setFocus();
  editor_.setSelection(lineFrom, indexFrom, lineTo, indexTo);
  FindFound = true;
  FindPos = end;
  return true;
}

int EditorSearch::replaceSelection(const QString& text) {
  if (!editor_.hasSelectedText()) return -1;
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  editor_.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  const int start = offsetOf(lineFrom, indexFrom);
  editor_.replaceSelectedText(text);
  // The new text may hold line breaks of any kind; the offset is counted in the whole text.
  int line = 0, index = 0;
  editor_.getCursorPosition(&line, &index);
  const int after = offsetOf(line, index);
  return after >= start ? after : start;
}

void EditorSearch::replace(const SearchRequest& request, QWidget& asker) {
  int replaced = 0;
  int after = -1;
  if (request.replaceAll) editor_.beginUndoAction();
  if (FindFound)
    after = replaceSelection(request.replaceText);
  else if (find(request, kReplaceCaption, asker))
    after = replaceSelection(request.replaceText);
  if (after >= 0) {
    FindPos = after;
    ++replaced;
  }
  FindFound = false;
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  editor_.getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  if (lineFrom >= 0) editor_.setCursorPosition(lineFrom, indexFrom);
  if (!request.replaceAll) return;
  while (find(request, kReplaceCaption, asker)) {
    const int next = replaceSelection(request.replaceText);
    if (next < 0) break;
    FindPos = next;
    ++replaced;
  }
  editor_.endUndoAction();
  tell(asker, QMessageBox::Information, kReplaceCaption,
       QString::number(replaced) + kReplacementsMade);
}

// Closing a box gives the focus back to whatever window the desktop picks, often the text's;
// it goes back to the dialog that asked.
void EditorSearch::tell(QWidget& asker, QMessageBox::Icon icon, const QString& caption,
                        const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok, &asker);
  prompts_.ask(box);
  if (!asker.isVisible()) return;
  asker.raise();
  asker.activateWindow();
}

}  // namespace tarvo::editor
