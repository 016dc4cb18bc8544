// Syntax Check and Run through a fresh script host.
#include "editor/scriptrun.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/executor/listing.h"
#include "host/runtime.h"

namespace tarvo::editor {
namespace {

std::string toScript(const QString& text, TextEncoding encoding) {
  return (encoding == TextEncoding::Latin1 ? text.toLatin1() : text.toUtf8()).toStdString();
}

QString fromScript(const std::string& bytes, TextEncoding encoding) {
  const auto size = static_cast<qsizetype>(bytes.size());
  return encoding == TextEncoding::Latin1 ? QString::fromLatin1(bytes.data(), size)
                                          : QString::fromUtf8(bytes.data(), size);
}

std::unique_ptr<host::TfrmRuntime> prepareHost(const ScriptSource& source,
                                               std::vector<std::string>& lines) {
  auto runtime = std::make_unique<host::TfrmRuntime>();
  lines.reserve(static_cast<size_t>(source.lines.size()));
  for (const QString& line : source.lines)
    lines.push_back(toScript(line, source.encoding));
  // File names are the system's own, not the script's bytes.
  runtime->sysScript.SetMainFileName(source.mainFileName.toStdString());
  return runtime;
}

// The listing of the program that has just run; empty when there is none or it does not load.
QString listingOf(const host::TfrmRuntime& runtime, TextEncoding encoding) {
  std::string compiled;
  std::string listing;
  try {
    runtime.sysScript.CompiledCode(compiled);
    if (compiled.empty() || !executor::ContainerToText(compiled, listing)) return {};
  } catch (const std::exception&) {
    return {};
  }
  // The listing quotes the script's strings as they are, so it reads as the script does.
  return fromScript(listing, encoding);
}

// The host reports through a plain function; this is where it leads while a check runs. Hosts
// live on the user-interface thread only.
const MessageSink* gMessageSink = nullptr;

void forwardMessage(std::string_view text) {
  if (gMessageSink != nullptr && *gMessageSink)
    (*gMessageSink)(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// The file a message or stop is about: empty for the main text, else the include file's path.
// The host names an include file by the path it read it from, as given or from the current
// directory.
QString includeFile(const std::string& mainFileName, const std::string& moduleName) {
  if (moduleName.empty() || moduleName == mainFileName) return {};
  return QFileInfo(QString::fromStdString(moduleName)).absoluteFilePath();
}

RunStop toRunStop(const host::TRunError& error, const std::string& mainFileName,
                  TextEncoding encoding) {
  return {includeFile(mainFileName, error.FileName), static_cast<int>(error.Row),
          static_cast<int>(error.Col), fromScript(error.Text, encoding)};
}

// The host writes one line of MessageText per compiler message, in their order.
QStringList messageFiles(const host::TfrmRuntime& runtime) {
  QStringList files;
  if (runtime.MessageText.empty()) return files;
  const std::string& mainFileName = runtime.sysScript.MainFileName();
  for (size_t i = 0; i < runtime.sysScript.MessageCount(); ++i)
    files << includeFile(mainFileName, runtime.sysScript.MessageAt(i).ModuleName());
  return files;
}

}  // namespace

ScriptOutcome runScript(const ScriptSource& source, const LineHook& onLine) {
  std::vector<std::string> lines;
  auto runtime = prepareHost(source, lines);
  ScriptOutcome outcome;
  if (onLine) {
    runtime->sysScript.OnLine = [&onLine, &outcome](host::TPSScript& script) {
      if (outcome.stopped || onLine()) return;
      outcome.stopped = true;
      script.Stop();
    };
  }
  runtime->RunSource(lines);
  outcome.messageText = fromScript(runtime->MessageText, source.encoding);
  outcome.messageFiles = messageFiles(*runtime);
  if (outcome.messageText.isEmpty()) outcome.listing = listingOf(*runtime, source.encoding);
  outcome.debugText = fromScript(runtime->DebugText(), source.encoding);
  if (auto error = runtime->LastRunError())
    outcome.runStop = toRunStop(*error, runtime->sysScript.MainFileName(), source.encoding);
  return outcome;
}

ScriptOutcome checkScript(const ScriptSource& source, const MessageSink& showMessage) {
  std::vector<std::string> lines;
  auto runtime = prepareHost(source, lines);
  runtime->ShowMessage = forwardMessage;
  struct SinkScope {
    explicit SinkScope(const MessageSink& sink) : previous(gMessageSink) { gMessageSink = &sink; }
    ~SinkScope() { gMessageSink = previous; }
    const MessageSink* previous;
  } scope(showMessage);
  runtime->CheckSource(lines);
  ScriptOutcome outcome;
  outcome.messageText = fromScript(runtime->MessageText, source.encoding);
  outcome.messageFiles = messageFiles(*runtime);
  outcome.debugText = fromScript(runtime->DebugText(), source.encoding);
  return outcome;
}

EventPump::EventPump(std::chrono::milliseconds interval) : interval_(interval) {
  sinceLast_.start();
}

void EventPump::operator()() {
  if (sinceLast_.elapsed() < interval_.count()) return;
  QCoreApplication::processEvents();
  sinceLast_.restart();
}

}  // namespace tarvo::editor
