// The editor's text as the window's commands see it: its lines without line ends, text that
// replaces the selection as one undo step, and a file's lines as text to insert.
#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::editor {

class ScriptEditor;

// Line [line] (from 0) without its line end.
QString bareLine(const ScriptEditor& editor, int line);
QStringList editorLines(const ScriptEditor& editor);

// Replaces the selection by [text], or inserts it at the caret; the caret ends after it and
// one undo takes it back.
void insertText(ScriptEditor& editor, const QString& text);

// The lines of the file at [path], each followed by [lineBreak] (the last one too). Raises
// FileError when the file cannot be read.
QString fileAsLines(const QString& path, const QString& lineBreak);

// The line break the editor stores.
QString lineBreakOf(const ScriptEditor& editor);

}  // namespace tarvo::editor
