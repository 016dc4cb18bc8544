// Text forms of integers and colours as INI files store them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvo::support {

// A colour as the form library encodes it: $00BBGGRR, or $80000000 plus a system colour index.
using TColor = int32_t;

// Raised for a text that names no colour.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The colour's name when it has one, else "$" and eight hexadecimal digits.
std::string ColorToString(TColor color);
// A colour name (any case) or an integer in decimal or "$" hexadecimal; raises EConvertError for
// anything else.
TColor StringToColor(std::string_view text);

// Compares names without regard to ASCII case; bytes 128..255 compare as they are.
bool SameText(std::string_view a, std::string_view b);

// Reads a Pascal integer: an optional sign, then decimal digits or "$" and hexadecimal digits.
// Hexadecimal covers the full 32 bits ("$FFFFFFFF" is -1); decimal must fit the signed range.
// False when [text] is anything else.
bool TryStrToInt32(std::string_view text, int32_t& value);

}  // namespace tarvo::support
