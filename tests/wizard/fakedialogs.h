// Scripted answers for the wizard's dialogs, recording every question and message.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "wizard/dialogs.h"

namespace tarvo::wizard::test {

struct TDialogLog {
  std::deque<QString> FileAnswers;       // for OpenFile and SaveFile, in order; "" cancels
  std::deque<QStringList> FilesAnswers;  // for OpenFiles
  std::vector<TFileDialogRequest> Requests;
  QStringList Messages;
  QStringList Errors;
};

// The window owns its dialogs, so the log lives with the test.
class TFakeDialogs final : public TWizardDialogs {
 public:
  explicit TFakeDialogs(TDialogLog& log) : FLog(log) {}

  void ShowMessage(const QString& text) override { FLog.Messages << text; }
  void ShowError(const QString& text) override { FLog.Errors << text; }
  QString OpenFile(const TFileDialogRequest& request) override { return NextFile(request); }
  QString SaveFile(const TFileDialogRequest& request) override { return NextFile(request); }
  QStringList OpenFiles(const TFileDialogRequest& request) override {
    FLog.Requests.push_back(request);
    if (FLog.FilesAnswers.empty()) return {};
    QStringList answer = FLog.FilesAnswers.front();
    FLog.FilesAnswers.pop_front();
    return answer;
  }
  QString ChooseDirectory(const QString&) override { return {}; }

 private:
  QString NextFile(const TFileDialogRequest& request) {
    FLog.Requests.push_back(request);
    if (FLog.FileAnswers.empty()) return {};
    QString answer = FLog.FileAnswers.front();
    FLog.FileAnswers.pop_front();
    return answer;
  }

  TDialogLog& FLog;
};

}  // namespace tarvo::wizard::test
