// tvWizard: the build-script wizard's window, or an unattended generation for two or more
// arguments.
#include <QApplication>

#include "wizard/mainform.h"
#include "wizard/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tarvo::wizard::TfrmMain window(tarvo::wizard::ProgramStartup(app.arguments()));
  if (!tarvo::wizard::IsUnattended(app.arguments())) {
    window.show();
    return app.exec();
  }
  window.FormShow();
  return window.ScriptWritten() ? 0 : 1;
}
