// Qt's modal dialogs, and the silent answers of an unattended run.
#include "wizard/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>

namespace tarvo::wizard {
namespace {

// Answers the wizard's messages and file questions either with Qt's modal dialogs or without
// asking at all. In the Qt version, requests for files go through Run, which builds a dialog, has
// Configure apply the request and returns the chosen paths. A cancelled dialog and the quiet
// version both give an empty result, so a caller can treat them alike.
constexpr const char* kMessageTitle = "Laz Tarvo Wizard";

void Configure(QFileDialog& dialog, const TFileDialogRequest& request) {
  if (!request.Title.isEmpty()) dialog.setWindowTitle(request.Title);
  dialog.setNameFilter(QtFileFilter(request.Filter));
  // Requests carry the extension with its period, so ".bss" is passed on as "bss".
  if (!request.DefaultExt.isEmpty()) dialog.setDefaultSuffix(request.DefaultExt.mid(1));
  if (!request.Directory.isEmpty()) dialog.setDirectory(request.Directory);
  // Selecting comes after setting the directory, so that a bare file name belongs to the requested
  // folder.
  if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
  // Qt's option is the negative one, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
  dialog.setViewMode(QFileDialog::Detail);
}

QStringList Run(QWidget* parent, const TFileDialogRequest& request, QFileDialog::AcceptMode mode,
                QFileDialog::FileMode fileMode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(fileMode);
  Configure(dialog, request);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

class TQtDialogs final : public TWizardDialogs {
 public:
  explicit TQtDialogs(QWidget* parent) : FParent(parent) {}

  void ShowMessage(const QString& text) override {
    QMessageBox::information(FParent, kMessageTitle, text);
  }
  void ShowError(const QString& text) override {
    QMessageBox::critical(FParent, kMessageTitle, text);
  }
  QString OpenFile(const TFileDialogRequest& request) override {
    // value(0) yields an empty string when the list is empty, so cancelling needs no check of its
    // own.
    return Run(FParent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile).value(0);
  }
  QStringList OpenFiles(const TFileDialogRequest& request) override {
    return Run(FParent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
  }
  QString SaveFile(const TFileDialogRequest& request) override {
    return Run(FParent, request, QFileDialog::AcceptSave, QFileDialog::AnyFile).value(0);
  }
  QString ChooseDirectory(const QString& start) override {
    return QFileDialog::getExistingDirectory(FParent, QString(), start);
  }

 private:
  // Not owned; it must outlive this object, which passes it to each dialog.
  QWidget* FParent;
};

class TQuietDialogs final : public TWizardDialogs {
 public:
  void ShowMessage(const QString& text) override { Print(text); }
  void ShowError(const QString& text) override { Print(text); }
  QString OpenFile(const TFileDialogRequest&) override { return {}; }
  QStringList OpenFiles(const TFileDialogRequest&) override { return {}; }
  QString SaveFile(const TFileDialogRequest&) override { return {}; }
  QString ChooseDirectory(const QString&) override { return {}; }

 private:
  static void Print(const QString& text) {
    // The temporary UTF-8 buffer lives until the call ends, so the pointer stays valid.
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  }
};

}  // namespace

std::unique_ptr<TWizardDialogs> MakeQtDialogs(QWidget* parent) {
  return std::make_unique<TQtDialogs>(parent);
}

std::unique_ptr<TWizardDialogs> MakeQuietDialogs() {
  return std::make_unique<TQuietDialogs>();
}

// Turns "Application Files|*.exe" into "Application Files (*.exe)" and joins several such filters
// with ";;".
QString QtFileFilter(const QString& pairs) {
  const QStringList parts = pairs.split('|');
  QStringList filters;
  // Steps by pairs; a last description without patterns is dropped, and empty text gives no
  // filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    // Qt separates patterns by blanks, so "*.a;*.b" becomes "*.a *.b".
    const QString patterns = QString(parts[i + 1]).replace(';', ' ');
    // A description that already shows its patterns would otherwise show them twice.
    filters << (description.contains('(' + patterns + ')') ? description
                                                           : description + " (" + patterns + ")");
  }
  return filters.join(";;");
}

}  // namespace tarvo::wizard
