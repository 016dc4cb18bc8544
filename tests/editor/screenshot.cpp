// Draws the editor window into the PNG named by the first argument: with the example script
// ("edited" as the second argument types into it first), or, given "running" or "stopped",
// during and after a run of a script that waits forever and is stopped.
#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstring>

#include "editor/scripteditor.h"
#include "editor/umain.h"

namespace {

constexpr int kStopAfterMs = 300;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  const char* mode = argc > 2 ? argv[2] : "";
  const bool running = std::strcmp(mode, "running") == 0;
  const bool stopped = std::strcmp(mode, "stopped") == 0;
  const char* script = running || stopped ? "/data/waiting.tarvo" : "/data/example.tarvo";
  tarvo::editor::TfrmMain window({QStringLiteral(TARVO_TEST_DATA) + QString::fromLatin1(script)});
  window.resize(900, 640);
  window.show();
  window.editor()->setCursorPosition(12, 4);
  if (std::strcmp(mode, "edited") == 0) {
    window.editor()->setCursorPosition(10, 0);
    window.editor()->insert(QStringLiteral("  Count: Integer;"));
    window.editor()->setCursorPosition(10, 17);
  }
  QApplication::processEvents();
  if (!running && !stopped) return window.grab().save(out) ? 0 : 1;

  bool saved = false;
  QTimer::singleShot(kStopAfterMs, &window, [&] {
    if (running) saved = window.grab().save(out);
    window.actions().actEXEStop->trigger();
  });
  window.actions().actEXERun->trigger();
  QApplication::processEvents();
  if (stopped) saved = window.grab().save(out);
  return saved ? 0 : 1;
}
