// The non-modal find and replace dialogs: the find text, match case, and for replacing the new
// text with Replace and Replace All.
#pragma once

#include <QDialog>

#include "editor/editorsearch.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tarvo::editor {

class SearchDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Kind { Find, Replace };

  SearchDialog(Kind kind, QWidget* parent);

  Kind kind() const { return kind_; }
  // The dialog's texts and options at the last press; replaceAll is set only by Replace All.
  SearchRequest request() const;

  void setFindText(const QString& text);
  void setReplaceText(const QString& text);
  void setMatchCase(bool on);

  // The buttons, for the window's own keyboard handling and for tests.
  QPushButton* findNextButton() const { return findNext_; }
  QPushButton* replaceButton() const { return replace_; }
  QPushButton* replaceAllButton() const { return replaceAll_; }

 signals:
  void find();
  void replace();

 private:
  Kind kind_;
  QLineEdit* findText_;
  QLineEdit* replaceText_ = nullptr;
  QCheckBox* matchCase_;
  QPushButton* findNext_;
  QPushButton* replace_ = nullptr;
  QPushButton* replaceAll_ = nullptr;
  bool replaceAllPressed_ = false;
};

}  // namespace tarvo::editor
