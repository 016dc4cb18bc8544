// A path field with a browse button: the file-name and directory edits of the wizard's rows.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tarvo::wizard {

class TWizardDialogs;

class TFileNameEdit : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { File, Directory };

  TFileNameEdit(Kind kind, TWizardDialogs& dialogs, QWidget* parent = nullptr);

  // For file edits: the browse dialog's "description|pattern" filter and default extension.
  void SetFilter(const QString& filter, const QString& defaultExt);

  QString text() const;
  void setText(const QString& text);
  QToolButton* BrowseButton() const { return FBrowse; }

 signals:
  void textChanged(const QString& text);

 private:
  void Browse();

  Kind FKind;
  TWizardDialogs& FDialogs;
  QString FFilter;
  QString FDefaultExt;
  QLineEdit* FEdit;
  QToolButton* FBrowse;
};

}  // namespace tarvo::wizard
