// Draws the editor window with the example script into the PNG named by the first argument.
#include <QApplication>
#include <QPixmap>

#include "editor/scripteditor.h"
#include "editor/umain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  tarvo::editor::TfrmMain window({QStringLiteral(TARVO_TEST_DATA "/data/example.tarvo")});
  window.resize(900, 640);
  window.show();
  window.editor()->setCursorPosition(12, 4);
  QApplication::processEvents();
  return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
