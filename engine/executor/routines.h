// The executor's own routines: text, numeric, ordinal, array-length, exception-state and
// variant routines every executor registers, whatever its host adds.
#pragma once

#include <cstdint>
#include <string>

#include "engine/executor/basetypes.h"

namespace tarvo::executor {

// Adds [delta] to the integer at [data] in place, wrapping at its width (U8..S32 and S64);
// false for any other type.
bool AddToInteger(void* data, TPSBaseType bt, int64_t delta);

// The text FloatToStr gives scripts: up to 15 significant digits, exponent form as "1E20"
// and "1E-5" when the plain form would need more digits than that.
std::string FloatToScriptText(long double v);

}  // namespace tarvo::executor
