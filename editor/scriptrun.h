// Syntax Check and Run of the editor's text: a fresh script host for each action, and what the
// editor shows afterwards (message text, debug text, listing, where a run stopped).
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

#include "editor/scriptfile.h"

namespace tarvo::editor {

// What the editor hands to the host: its lines, the main file name (empty for an unsaved
// text) and the encoding that turns the lines back into the script's bytes.
struct ScriptSource {
  QStringList lines;
  QString mainFileName;
  TextEncoding encoding = TextEncoding::Utf8;
};

// Where a run stopped on an error that the script did not catch.
struct RunStop {
  QString fileName;  // the main or include file that holds the statement
  int row = 0;
  int col = 0;
  QString text;
};

struct ScriptOutcome {
  QString messageText;  // the host's MessageText
  QString debugText;
  QString listing;  // after a run that compiled; empty otherwise
  std::optional<RunStop> runStop;
};

// Called at each new source line while a script runs.
using LineHook = std::function<void()>;

// Compiles and runs [source] in a new host; exceptions of the host (a missing include file)
// leave this call after the host is freed.
ScriptOutcome runScript(const ScriptSource& source, const LineHook& onLine = {});
// Shows a plain message to the person at the desk.
using MessageSink = std::function<void(const QString& text)>;

// Compiles [source] in a new host; messageText stays empty when the script compiles, and the
// host then says "Syntax Check, OK" through [showMessage].
ScriptOutcome checkScript(const ScriptSource& source, const MessageSink& showMessage);

// Lets the window repaint while a script runs on its thread, at most once per interval.
// User input waits, so nothing in the window can start while the script runs, and a script
// sees the same events it would see without it: its own dialogs run their own loops anyway.
class PaintPump {
 public:
  // Long enough that a busy script hardly slows, short enough that the window looks alive.
  static constexpr std::chrono::milliseconds kDefaultInterval{100};

  explicit PaintPump(std::chrono::milliseconds interval = kDefaultInterval);
  void operator()();

 private:
  std::chrono::milliseconds interval_;
  QElapsedTimer sinceLast_;
};

}  // namespace tarvo::editor
