// The INI routines: one value or one numbered list per call, each call opening the file with
// the INI engine and writing it back when changed.
#pragma once
#include <span>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> IniRoutines();

}  // namespace tarvo::builtins
