// The Goto Line dialog and the line selection it leads to.
#include "editor/udlggoto.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "editor/scripteditor.h"

namespace tarvo::editor {
namespace {

// Provides the two halves of going to a line: a small fixed-size dialog that collects a number,
// and selectWholeLine, which turns such a 1-based number into a selection in the editor.
constexpr int kClientWidth = 177;
constexpr int kClientHeight = 55;

}  // namespace

TfrmDLGGoto::TfrmDLGGoto(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmDLGGoto"));
  setWindowTitle(QStringLiteral("Goto Line"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // The number is checked against the text's lines only when it is used.
  seLine = new QSpinBox;
  seLine->setObjectName(QStringLiteral("seLine"));
  seLine->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  seLine->setValue(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BitBtn1"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BitBtn2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(seLine);
  layout->addWidget(buttons);
  setFixedSize(kClientWidth, kClientHeight);
  // Needs the fixed size set above. For an owner centred at (500, 400), the 177 by 55 dialog has
  // its own centre at (88, 27) and moves to (412, 373).
  if (owner != nullptr) move(owner->geometry().center() - rect().center());
}

void selectWholeLine(ScriptEditor& editor, int line) {
  const int last = editor.lines() - 1;
  const int target = std::clamp(line - 1, 0, last);
  if (target < last)
    editor.setSelection(target, 0, target + 1, 0);
  else
    editor.setSelection(target, 0, target, static_cast<int>(editor.text(target).size()));
}

}  // namespace tarvo::editor
