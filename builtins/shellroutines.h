// The routines that start programs and documents, and the plain wait.
#pragma once
#include <span>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> ShellRoutines();

}  // namespace tarvo::builtins
