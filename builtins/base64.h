// Base64 text of byte strings (standard alphabet, "=" padding) and the base64Encode and
// base64Decode routines.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> Base64Routines();

std::string Base64Encode(std::string_view bytes);

// Lenient: characters outside the alphabet and "=" are skipped, decoding stops at the first
// group of four holding "=", and a trailing incomplete group without "=" yields the whole bytes
// its characters carry.
std::string Base64Decode(std::string_view text);

}  // namespace tarvo::builtins
