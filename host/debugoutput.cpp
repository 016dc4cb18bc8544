// The process-wide debug output text and its line sink.
#include "host/debugoutput.h"

namespace tarvo::host {

namespace {

TDebugLineSink gSink = nullptr;

}  // namespace

std::string& DebugOutput() {
  static std::string text;
  return text;
}

void AppendDebugLine(std::string_view line) {
  std::string& text = DebugOutput();
  text += '\n';
  text += line;
  if (gSink != nullptr) gSink(line);
}

void SetDebugLineSink(TDebugLineSink sink) {
  gSink = sink;
}

}  // namespace tarvo::host
