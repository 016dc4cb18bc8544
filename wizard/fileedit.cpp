// The path field: a line edit and a flat browse button that asks through the wizard's dialogs.
#include "wizard/fileedit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "wizard/dialogs.h"

namespace tarvo::wizard {
namespace {

// Builds the path field and answers its browse button. Typed text, setText and a path chosen in a
// dialog all land in the same line edit, whose change signal is passed on as the field's own. The
// field keeps a reference to the dialogs object, which must outlive its use here.
constexpr int kBrowseButtonWidth = 23;

}  // namespace

TFileNameEdit::TFileNameEdit(Kind kind, TWizardDialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      FKind(kind),
      FDialogs(dialogs),
      FEdit(new QLineEdit(this)),
      FBrowse(new QToolButton(this)) {
  FBrowse->setText("...");
  FBrowse->setAutoRaise(true);
  FBrowse->setFixedWidth(kBrowseButtonWidth);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FEdit);
  layout->addWidget(FBrowse);
  connect(FEdit, &QLineEdit::textChanged, this, &TFileNameEdit::textChanged);
  connect(FBrowse, &QToolButton::clicked, this, &TFileNameEdit::Browse);
}

void TFileNameEdit::SetFilter(const QString& filter, const QString& defaultExt) {
  FFilter = filter;
  FDefaultExt = defaultExt;
}

QString TFileNameEdit::text() const {
  return FEdit->text();
}

void TFileNameEdit::setText(const QString& text) {
  FEdit->setText(text);
}

void TFileNameEdit::Browse() {
  QString chosen;
  if (FKind == Kind::Directory) {
    chosen = FDialogs.ChooseDirectory(text());
  } else {
    TFileDialogRequest request;
    request.Filter = FFilter;
    request.DefaultExt = FDefaultExt;
    // For "C:/inno/iscc.exe" the dialog starts in "C:/inno"; a bare file name gives ".".
    request.Directory = QFileInfo(text()).path();
    request.FileName = text();
    chosen = FDialogs.OpenFile(request);
  }
  // An empty answer means the user cancelled, so the old path stays and no change is signalled.
  if (!chosen.isEmpty()) setText(chosen);
}

}  // namespace tarvo::wizard
