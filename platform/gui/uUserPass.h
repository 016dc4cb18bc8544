// The user name and password form.
#pragma once

#include <QDialog>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tarvo::platform {

// Modal results: kResultOk (OK, Enter), kResultCancel (Cancel, Escape, closed).
class TfrmUserPass : public QDialog {
 public:
  explicit TfrmUserPass(QWidget* parent = nullptr);

  void SetFields(const QString& username, const QString& password);
  QString Username() const;
  QString Password() const;
  void reject() override;

 private:
  QGroupBox* CreateField(const QString& name, const QString& caption, QLineEdit*& edit,
                         const QString& editName);
  void CreateButtonPanel();

  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLineEdit* txtUsername = nullptr;
  QLineEdit* txtPassword = nullptr;
  QFrame* Panel1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
};

}  // namespace tarvo::platform
