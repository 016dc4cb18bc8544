// The find and replace dialogs.
#include "editor/searchdialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::editor {

// Builds one dialog class in two shapes: the replace kind adds a second text field and two more
// buttons, and in the find kind those pointers stay null. A button press records whether it was
// Replace All and then emits find() or replace(); it carries out no search itself. The receiver
// calls request() to collect the widgets' current contents together with that flag.
SearchDialog::SearchDialog(Kind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
  const bool replacing = kind == Kind::Replace;
  setObjectName(replacing ? QStringLiteral("dlgReplace") : QStringLiteral("dlgFind"));
  setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
  setModal(false);

  auto* fields = new QFormLayout;
  findText_ = new QLineEdit;
  findText_->setObjectName(QStringLiteral("edFind"));
  fields->addRow(QStringLiteral("Fi&nd what:"), findText_);
  if (replacing) {
    replaceText_ = new QLineEdit;
    replaceText_->setObjectName(QStringLiteral("edReplace"));
    fields->addRow(QStringLiteral("Re&place with:"), replaceText_);
  }
  matchCase_ = new QCheckBox(QStringLiteral("Match &case"));
  matchCase_->setObjectName(QStringLiteral("cbMatchCase"));
  fields->addRow(matchCase_);

  auto* buttons = new QVBoxLayout;
  findNext_ = new QPushButton(QStringLiteral("&Find Next"));
  findNext_->setDefault(true);
  buttons->addWidget(findNext_);
  connect(findNext_, &QPushButton::clicked, this, [this] {
    // Set before the signal goes out: a directly connected slot runs inside the emit, and if it
    // calls request() it must not see the flag left by an earlier Replace All.
    replaceAllPressed_ = false;
    emit find();
  });
  if (replacing) {
    replace_ = new QPushButton(QStringLiteral("&Replace"));
    replaceAll_ = new QPushButton(QStringLiteral("Replace &All"));
    buttons->addWidget(replace_);
    buttons->addWidget(replaceAll_);
    connect(replace_, &QPushButton::clicked, this, [this] {
      replaceAllPressed_ = false;
      emit replace();
    });
    connect(replaceAll_, &QPushButton::clicked, this, [this] {
      replaceAllPressed_ = true;
      emit replace();
    });
  }
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);
  buttons->addStretch();

  // Installing the layout on the dialog makes the dialog the parent, and so the owner, of the
  // widgets created above without one.
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields, 1);
  layout->addLayout(buttons);
}

SearchRequest SearchDialog::request() const {
  SearchRequest r;
  r.findText = findText_->text();
  // In a find dialog the replacement text stays at its default.
  if (replaceText_ != nullptr) r.replaceText = replaceText_->text();
  r.matchCase = matchCase_->isChecked();
  r.replaceAll = replaceAllPressed_;
  return r;
}

void SearchDialog::setFindText(const QString& text) {
  findText_->setText(text);
}

void SearchDialog::setReplaceText(const QString& text) {
  // Does nothing in a find dialog, so callers can treat both kinds alike.
  if (replaceText_ != nullptr) replaceText_->setText(text);
}

void SearchDialog::setMatchCase(bool on) {
  matchCase_->setChecked(on);
}

}  // namespace tarvo::editor
