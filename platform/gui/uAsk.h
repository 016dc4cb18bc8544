// The question form: a text and the answers Yes and No.
#pragma once

#include <QDialog>

class QFrame;
class QPushButton;
class QTextEdit;

namespace tarvo::platform {

// Modal results: kResultYes (Yes, Enter), kResultNo (No, Escape), kResultCancel (closed).
class TfrmAsk : public QDialog {
 public:
  explicit TfrmAsk(QWidget* parent = nullptr);

  void SetQuestion(const QString& text);
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateQuestionPanel();
  void CreateButtonPanel();

  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  QTextEdit* Memo1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
};

}  // namespace tarvo::platform
