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
  QString fileName;  // the include file that holds the statement; empty for the main text
  int row = 0;
  int col = 0;
  QString text;
};

struct ScriptOutcome {
  QString messageText;  // the host's MessageText
  // For each line of messageText, the include file the message is about; empty for the
  // main text.
  QStringList messageFiles;
  QString debugText;
  QString listing;  // after a run that compiled; empty otherwise
  std::optional<RunStop> runStop;
  bool stopped = false;  // the line hook stopped the run
};

// Called at each new source line while a script runs; false stops the script there, through
// the executor's own stop.
using LineHook = std::function<bool()>;

// Compiles and runs [source] in a new host; exceptions of the host (a missing include file)
// leave this call after the host is freed.
ScriptOutcome runScript(const ScriptSource& source, const LineHook& onLine = {});
// Shows a plain message to the person at the desk.
using MessageSink = std::function<void(const QString& text)>;

// Compiles [source] in a new host; messageText stays empty when the script compiles, and the
// host then says "Syntax Check, OK" through [showMessage].
ScriptOutcome checkScript(const ScriptSource& source, const MessageSink& showMessage);

// Lets the window handle its events while a script runs on its thread, at most once per
// interval, so that it repaints and its Stop action can be pressed. The window disables
// everything else while the script runs.
class EventPump {
 public:
  // Long enough that a busy script hardly slows, short enough that the window answers.
  static constexpr std::chrono::milliseconds kDefaultInterval{100};

  explicit EventPump(std::chrono::milliseconds interval = kDefaultInterval);
  void operator()();

 private:
  std::chrono::milliseconds interval_;
  QElapsedTimer sinceLast_;
};

}  // namespace tarvo::editor
