// tvEditor: opens the main window, with the script named by the first argument if any.
#include <QApplication>

#include "editor/umain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  tarvo::editor::TfrmMain window(arguments);
  window.showMaximized();
  return QApplication::exec();
}
