// The dialog routines: messages, the yes/no question, text input, user name and password, and
// the file and colour choosers.
#pragma once
#include <span>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> DialogRoutines();

}  // namespace tarvo::builtins
