// tvEditor: opens the main window, with the script named by the first argument if any.
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "editor/recentfiles.h"
#include "editor/umain.h"

namespace {

constexpr char kUsage[] =
    "Usage: tvEditor [SCRIPT.tarvo]\n"
    "\n"
    "Opens the script editor, with SCRIPT.tarvo loaded when it is given; further arguments\n"
    "are ignored.\n"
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
  QApplication app(argc, argv);
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  tarvo::editor::TfrmMain window(arguments, nullptr, tarvo::editor::defaultRecentFilesPath());
  window.showMaximized();
  return QApplication::exec();
}
