// tvWizard: the build-script wizard's window, or an unattended generation for two or more
// arguments.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <vector>

#include "wizard/mainform.h"
#include "wizard/startup.h"

namespace {

constexpr char kUsage[] =
    "Usage: tvWizard [SETTINGS.bss [go]]\n"
    "\n"
    "Without arguments the wizard opens with empty settings; with SETTINGS.bss it opens that\n"
    "file. With a second argument of any value it runs unattended: it opens SETTINGS.bss,\n"
    "saves it, writes the build script named there (SETTINGS.tarvo when none is) and exits,\n"
    "with status 0 when the script was written. An unattended run needs no display.\n"
    "  -h, --help   show this text\n";

bool asksForUsage(int argc, char** argv) {
  return argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

}  // namespace

int main(int argc, char** argv) {
  // Before the application object, which needs a display.
  if (asksForUsage(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::vector<char*> qtArguments(argv, argv + argc);
  // An unattended run shows no window, so it draws offscreen: a build machine without a
  // display runs it as well. The application removes these two from its arguments.
  char platformOption[] = "-platform";
  char offscreen[] = "offscreen";
  if (argc - 1 >= tarvo::wizard::kUnattendedArguments)
    qtArguments.insert(qtArguments.begin() + 1, {platformOption, offscreen});
  int qtArgc = static_cast<int>(qtArguments.size());
  qtArguments.push_back(nullptr);
  QApplication app(qtArgc, qtArguments.data());
  tarvo::wizard::TfrmMain window(tarvo::wizard::ProgramStartup(app.arguments()));
  if (!tarvo::wizard::IsUnattended(app.arguments())) {
    window.show();
    return app.exec();
  }
  window.FormShow();
  return window.ScriptWritten() ? 0 : 1;
}
