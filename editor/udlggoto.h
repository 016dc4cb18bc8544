// TfrmDLGGoto: the small modal dialog that asks for a line number.
#pragma once

#include <QDialog>

class QSpinBox;

namespace tarvo::editor {

class ScriptEditor;

class TfrmDLGGoto : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmDLGGoto(QWidget* owner);

  QSpinBox* seLine;
};

// Selects the whole of line [line] (1-based, clamped to the existing lines), from its first
// column to the start of the next line, or to its end on the last line.
void selectWholeLine(ScriptEditor& editor, int line);

}  // namespace tarvo::editor
