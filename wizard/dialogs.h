// The questions the wizard asks and the messages it shows, behind one interface so that an
// unattended run and the tests answer them without a person.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace tarvo::wizard {

// One file dialog as the wizard configures it. Filters are "description|pattern" pairs.
struct TFileDialogRequest {
  QString Title;  // empty: the platform's own title
  QString Filter;
  QString DefaultExt;  // with its ".", added to a typed name without extension
  QString Directory;   // where the dialog starts
  QString FileName;    // the name it proposes
  bool ConfirmOverwrite = false;
};

class TWizardDialogs {
 public:
  virtual ~TWizardDialogs() = default;
  virtual void ShowMessage(const QString& text) = 0;
  virtual void ShowError(const QString& text) = 0;
  // Each returns the chosen path (or paths); empty when the user cancelled.
  virtual QString OpenFile(const TFileDialogRequest& request) = 0;
  virtual QStringList OpenFiles(const TFileDialogRequest& request) = 0;
  virtual QString SaveFile(const TFileDialogRequest& request) = 0;
  virtual QString ChooseDirectory(const QString& start) = 0;
};

// Modal dialogs and message boxes over [parent].
std::unique_ptr<TWizardDialogs> MakeQtDialogs(QWidget* parent);
// For runs without a person: messages go to standard error, every dialog is cancelled.
std::unique_ptr<TWizardDialogs> MakeQuietDialogs();

// "Text Files|*.txt|All|*" in the form Qt's file dialogs take: "Text Files (*.txt);;All (*)".
QString QtFileFilter(const QString& pairs);

}  // namespace tarvo::wizard
