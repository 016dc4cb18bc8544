// The routines through which a script talks to whoever started it: its arguments, the
// environment, its exit status and the standard streams.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> CallerRoutines();

// What ParamStr reads: [0] the script's own path, then the arguments after it. One set per
// process, like the debug output; the host sets it before every run.
void SetScriptArguments(std::vector<std::string> arguments);

// The exit status the running script asked for with Halt, if it did; the host clears it
// before every run.
std::optional<int> HaltStatus();
void ClearHaltStatus();

}  // namespace tarvo::builtins
