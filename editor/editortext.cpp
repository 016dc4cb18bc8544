// The editor's lines and text insertion.
#include "editor/editortext.h"

#include "editor/scripteditor.h"
#include "editor/scriptfile.h"

namespace tarvo::editor {

QString bareLine(const ScriptEditor& editor, int line) {
  QString text = editor.text(line);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
    text.chop(1);
  return text;
}

QStringList editorLines(const ScriptEditor& editor) {
  QStringList lines;
  for (int i = 0; i < editor.lines(); ++i)
    lines << bareLine(editor, i);
  return lines;
}

void insertText(ScriptEditor& editor, const QString& text) {
  // An empty selection is the caret: the text goes in there and the caret moves behind it.
  editor.beginUndoAction();
  editor.replaceSelectedText(text);
  editor.endUndoAction();
}

QString fileAsLines(const QString& path, const QString& lineBreak) {
  const ScriptText script = readScriptFile(path);
  if (script.text.isEmpty()) return {};
  return script.text.split(QLatin1Char('\n')).join(lineBreak) + lineBreak;
}

QString lineBreakOf(const ScriptEditor& editor) {
  switch (editor.eolMode()) {
    case QsciScintilla::EolWindows:
      return QStringLiteral("\r\n");
    case QsciScintilla::EolMac:
      return QStringLiteral("\r");
    default:
      return QStringLiteral("\n");
  }
}

}  // namespace tarvo::editor
