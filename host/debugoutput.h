// The process-wide debug output: the text that debugWrite, WriteLn and debugLog append to and
// debugSave writes out, shared by every host of the process.
#pragma once
#include <string>
#include <string_view>

namespace tarvo::host {

// Sees every line as it is appended, before the next script statement runs.
using TDebugLineSink = void (*)(std::string_view line);

std::string& DebugOutput();
// Appends a line feed and [line]; then hands [line] to the sink, if one is set.
void AppendDebugLine(std::string_view line);
// nullptr removes the sink.
void SetDebugLineSink(TDebugLineSink sink);

}  // namespace tarvo::host
