// The text routines SubStr, strReplaceAll and strStripChar.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> StringRoutines();

// Positions [startPos] to [endPos] (1-based, inclusive) of [source], then trimmed of characters
// 0 to 32 at both ends; empty when endPos < startPos. Positions outside [source] are clipped.
std::string SubStr(std::string_view source, int startPos, int endPos);

// Every occurrence of [oldPattern] replaced by [newPattern], found without regard to case;
// replacements are not searched again and an empty pattern is never found.
std::string ReplaceAllText(std::string_view s, std::string_view oldPattern,
                           std::string_view newPattern);

std::string StripChar(std::string_view text, char ch);

}  // namespace tarvo::builtins
