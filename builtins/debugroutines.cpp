// The debug output routines. debugWrite and WriteLn share one implementation.
#include "builtins/debugroutines.h"

#include <algorithm>
#include <cstdint>

#include "builtins/datetimetext.h"
#include "engine/executor/accessors.h"
#include "host/debugoutput.h"
#include "platform/files.h"
#include "support/linefile.h"

namespace tarvo::builtins {

namespace {

using executor::TPSExec;
using executor::TPSValueRef;

// The replacement file's write buffer.
constexpr size_t kSaveBuffer = 65536;

// Returns a string of its own, because the view must not be used once the local PSString is gone.
// It reads parameter 0 without a check, so the routine's declaration must have one.
std::string TextParam(std::span<const TPSValueRef> params) {
  executor::PSString text = executor::ReadText(params[0].Data, params[0].Type);
  return std::string(text.view());
}

bool DebugWrite(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  host::AppendDebugLine(TextParam(params));
  return true;
}

bool DebugLog(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  AppendDebugLog(TextParam(params));
  return true;
}

bool DebugSave(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  SaveDebugText(TextParam(params), host::DebugOutput());
  return true;
}

constexpr TBuiltinRoutine kRoutines[] = {
    {"debugWrite", "procedure debugWrite(const lne : String);", DebugWrite,
     "Adds lne as a new line to the debug output. tvRun prints the line on standard output at once "
     "(unless run with -q); tvEditor shows it in its output pane."},
    {"WriteLn", "procedure WriteLn(const lne : String);", DebugWrite,
     "The same as debugWrite: adds lne as a new line to the debug output, which tvRun prints on "
     "standard output."},
    {"debugLog", "procedure debugLog(const lne : String);", DebugLog,
     "Adds a line to the debug output made of the current local date and time (as DateTimeToStr "
     "gives them), ' : ' and lne."},
    {"debugSave", "procedure debugSave(const fname : String);", DebugSave,
     "Writes the debug output collected so far to the file fname, replacing it; the file starts "
     "with an empty line, since every debug line is added after a line break. A file that cannot "
     "be written stops the script with a run-time error."},
};

}  // namespace

std::span<const TBuiltinRoutine> DebugRoutines() {
  return kRoutines;
}

void AppendDebugLog(std::string_view text) {
  // The clock is read at the call. When the time rounds to midnight exactly, DateTimeToText leaves
  // it out and the line starts with the date alone.
  host::AppendDebugLine(DateTimeToText(NowDateTime()) + " : " + std::string(text));
}

std::string DebugFileText(std::string_view text) {
  std::string out;
  // The extra eighth is room for line breaks that grow from one byte to two: 800 bytes reserve
  // 900, enough for 100 such lines. Shorter lines just make the string grow again.
  out.reserve(text.size() + text.size() / 8);
  support::TLineCutter cutter(SIZE_MAX, [&](std::string_view line) {
    out += line;
    out += platform::kLineBreak;
  });
  cutter.Feed(text);
  // Ends the input, so that a last line without a break is written too: "a\nb" becomes two ended
  // lines.
  cutter.Finish();
  return out;
}

void SaveDebugText(std::string_view fileName, std::string_view text) {
  std::string path(fileName);
  // Replaces every backslash, so a file name cannot contain one itself, even where the system
  // would allow it.
  std::replace(path.begin(), path.end(), '\\', '/');
  support::TReplacingFile file(path, kSaveBuffer);
  file.Write(DebugFileText(text));
  // The new content takes the old file's place only here; an exception from the lines above skips
  // this step.
  file.Commit();
}

}  // namespace tarvo::builtins
