// Modal dialogs and the desktop's document handler.
#include "editor/prompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace tarvo::editor {

QString DesktopPrompts::chooseFile(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  // Takes the first path only. QStringList::value gives an empty text when the list is empty, so
  // that case reads to the caller just like a cancelled dialog.
  return dialog.selectedFiles().value(0);
}

int DesktopPrompts::ask(QMessageBox& box) {
  return box.exec();
}

int DesktopPrompts::showModal(QDialog& dialog) {
  return dialog.exec();
}

void DesktopPrompts::openDocument(const QUrl& url) {
  QDesktopServices::openUrl(url);
}

}  // namespace tarvo::editor
