// Qt's message box, input box, file and colour dialogs, set up the way scripts expect them.
#include "platform/gui/standard_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "platform/dialog_results.h"
#include "platform/gui/file_filter.h"

namespace tarvo::platform {
namespace {

// Builds a Qt dialog for each call, runs it modally and turns its outcome into a plain value, or
// into nothing when the user cancels. Both file dialogs share two helpers: one converts the
// script's filter text into Qt's name filters, the other runs the dialog and takes its selection.
// The mode, options and filters must be set before the helper runs exec.
void SetNameFilters(QFileDialog& dialog, const QString& filter) {
  QStringList filters;
  for (const std::string& f : QtNameFilters(filter.toStdString()))
    filters << QString::fromStdString(f);
  // With no usable filter the dialog keeps its own default and hides nothing.
  if (filters.isEmpty()) return;
  dialog.setNameFilters(filters);
  // The descriptions usually name their patterns already.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
}

std::optional<QString> RunFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Neither caller allows several files, so the first selection is the whole answer.
  return dialog.selectedFiles().first();
}

}  // namespace

void ShowMessageBox(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                  QMessageBox::Ok);
  box.exec();
}

std::optional<QString> RunInputBox(const QString& caption, const QString& title) {
  QInputDialog dialog;
  // The window's title comes from caption; title is the prompt above the field.
  dialog.setWindowTitle(caption);
  dialog.setLabelText(title);
  dialog.setTextValue(QString());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

std::optional<QString> RunOpenDialog(const QString& title, const QString& filter) {
  QFileDialog dialog(nullptr, title);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  SetNameFilters(dialog, filter);
  return RunFileDialog(dialog);
}

std::optional<QString> RunSaveDialog(const QString& title, const QString& filter,
                                     const QString& defaultExt) {
  QFileDialog dialog(nullptr, title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile lets the user type the name of a file that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // The suffix is given to Qt without its dot: ".txt" and "txt" both become "txt".
  dialog.setDefaultSuffix(defaultExt.startsWith('.') ? defaultExt.mid(1) : defaultExt);
  SetNameFilters(dialog, filter);
  return RunFileDialog(dialog);
}

std::optional<uint32_t> RunColorDialog(const QString& title) {
  QColorDialog dialog;
  dialog.setWindowTitle(title);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Only red, green and blue go into the result; the alpha channel is dropped.
  const QColor chosen = dialog.selectedColor();
  return ColorFromRgb(static_cast<uint32_t>(chosen.red()), static_cast<uint32_t>(chosen.green()),
                      static_cast<uint32_t>(chosen.blue()));
}

}  // namespace tarvo::platform
