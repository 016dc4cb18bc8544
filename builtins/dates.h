// The date routines DateTimeToStr, TimeToStr and DateToStr.
#pragma once
#include <span>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> DateRoutines();

}  // namespace tarvo::builtins
