// Answers the editor window's questions as a test says and records what was asked, so that no
// test waits for a person.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include <functional>

#include "editor/prompts.h"

namespace tarvo::editor::testing {

struct ShownBox {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  QWidget* parent;
};

class FakePrompts : public EditorPrompts {
 public:
  QString chooseFile(QFileDialog& dialog) override {
    dialogs.push_back(dialog.objectName());
    return nextFile ? nextFile(dialog) : QString();
  }
  int ask(QMessageBox& box) override {
    messages.push_back(box.text());
    boxes.push_back({box.windowTitle(), box.text(), box.icon(), box.parentWidget()});
    if (whileAsking) whileAsking(box);
    return answer;
  }
  void openDocument(const QUrl& url) override { opened.push_back(url); }
  int showModal(QDialog& dialog) override {
    dialogs.push_back(dialog.objectName());
    return onModal ? onModal(dialog) : QDialog::Rejected;
  }

  std::function<QString(QFileDialog&)> nextFile;
  std::function<int(QDialog&)> onModal;
  // What happens while a box is up, such as the desktop moving the focus.
  std::function<void(QMessageBox&)> whileAsking;
  int answer = QMessageBox::Ok;
  QStringList dialogs;
  QStringList messages;
  QList<ShownBox> boxes;
  QList<QUrl> opened;
};

}  // namespace tarvo::editor::testing
