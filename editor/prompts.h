// Everything the editor window asks of the person at the desk or of the desktop, behind one
// interface so that tests can answer instead.
#pragma once

class QDialog;
class QFileDialog;
class QMessageBox;
class QUrl;
class QString;

namespace tarvo::editor {

class EditorPrompts {
 public:
  virtual ~EditorPrompts() = default;
  // Shows [dialog] and returns the chosen path, or an empty text when cancelled.
  virtual QString chooseFile(QFileDialog& dialog) = 0;
  // Shows [box] and returns the pressed QMessageBox::StandardButton.
  virtual int ask(QMessageBox& box) = 0;
  // Asks the desktop to open [url] with its default handler; the outcome is not reported.
  virtual void openDocument(const QUrl& url) = 0;
  // Shows [dialog] modally and returns its result (QDialog::Accepted or Rejected).
  virtual int showModal(QDialog& dialog) = 0;
};

// The real thing: modal dialogs and the desktop's document handler.
class DesktopPrompts : public EditorPrompts {
 public:
  QString chooseFile(QFileDialog& dialog) override;
  int ask(QMessageBox& box) override;
  void openDocument(const QUrl& url) override;
  int showModal(QDialog& dialog) override;
};

}  // namespace tarvo::editor
