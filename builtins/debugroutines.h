// The debug output routines: debugWrite, WriteLn, debugLog and debugSave, which fill and save
// the process-wide debug output.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> DebugRoutines();

// Appends a line as debugLog does: the current date and time, " : " and [text].
void AppendDebugLog(std::string_view text);

// The debug output as debugSave writes it: one CR LF ended line for each line of [text], whose
// lines end at CR, LF or CR LF; a break at the very end starts no further line.
std::string DebugFileText(std::string_view text);

// Writes [text] as debugSave does to the file [fileName], whose '\' are folder delimiters. The
// old file stays whole when writing fails; failures raise support::EInOutError.
void SaveDebugText(std::string_view fileName, std::string_view text);

}  // namespace tarvo::builtins
