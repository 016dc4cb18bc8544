// The debug output routines. debugWrite and WriteLn share one implementation.
#include "builtins/debugroutines.h"

#include <algorithm>
#include <cstdint>

#include "builtins/datetimetext.h"
#include "engine/executor/accessors.h"
#include "host/debugoutput.h"
#include "support/linefile.h"

namespace tarvo::builtins {

namespace {

using executor::TPSExec;
using executor::TPSValueRef;

// The replacement file's write buffer.
constexpr size_t kSaveBuffer = 65536;

// The view points into the local PSString, so its text is copied into a std::string before that
// local goes out of scope. The caller must pass at least one parameter.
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

// The handlers read params[0] without checking the count, so each declaration here must keep its
// one String parameter.
constexpr TBuiltinRoutine kRoutines[] = {
    {"debugWrite", "procedure debugWrite(const lne : String);", DebugWrite},
    {"WriteLn", "procedure WriteLn(const lne : String);", DebugWrite},
    {"debugLog", "procedure debugLog(const lne : String);", DebugLog},
    {"debugSave", "procedure debugSave(const fname : String);", DebugSave},
};

}  // namespace

std::span<const TBuiltinRoutine> DebugRoutines() {
  return kRoutines;
}

void AppendDebugLog(std::string_view text) {
  host::AppendDebugLine(DateTimeToText(NowDateTime()) + " : " + std::string(text));
}

std::string DebugFileText(std::string_view text) {
  std::string out;
  // Each LF that becomes CR LF adds one byte. The spare eighth covers lines of eight bytes or
  // more, break included: 800 bytes in 100 such lines become 900. Shorter lines only make the
  // string grow again.
  out.reserve(text.size() + text.size() / 8);
  support::TLineCutter cutter(SIZE_MAX, [&](std::string_view line) {
    out += line;
    out += "\r\n";
  });
  cutter.Feed(text);
  // A last line without a break, such as "b" in "a\nb", has nothing after it to end it, so Finish
  // must follow the last Feed.
  cutter.Finish();
  return out;
}

void SaveDebugText(std::string_view fileName, std::string_view text) {
  std::string path(fileName);
  // Only the copied path is changed; backslashes within the saved text stay as they are.
  std::replace(path.begin(), path.end(), '\\', '/');
  support::TReplacingFile file(path, kSaveBuffer);
  file.Write(DebugFileText(text));
  // Commit comes last: an exception from Write leaves the function before it, and so the old file
  // is not replaced.
  file.Commit();
}

}  // namespace tarvo::builtins
