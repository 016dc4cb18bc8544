// Small text helpers shared by every part of the script engine: ASCII case rules, the name
// hash that every name table keys on, word splitting and number conversions.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvo::executor {

// Upper-cases only 'a'..'z'; every other byte, 128..255 included, stays as it is.
std::string FastUppercase(std::string_view s);
// Lower-cases only 'A'..'Z'.
std::string FastLowercase(std::string_view s);

// The 32-bit name hash: start at 0, then for each byte rotate left by 7 and add the byte.
// Name tables hash the upper-cased name and compare hashes before names.
constexpr uint32_t MakeHash(std::string_view s) {
  uint32_t h = 0;
  for (unsigned char c : s)
    h = ((h << 7) | (h >> 25)) + c;
  return h;
}

// [c] in upper case, as FastUppercase makes it: only ASCII letters change.
constexpr char UpperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// The hash of FastUppercase([s]), without making the upper-cased text.
constexpr uint32_t MakeUpperHash(std::string_view s) {
  uint32_t h = 0;
  for (unsigned char c : s)
    h = ((h << 7) | (h >> 25)) + (c >= 'a' && c <= 'z' ? c - 32 : c);
  return h;
}
// True when FastUppercase([s]) is [upper].
bool IsUppercaseOf(std::string_view upper, std::string_view s);

// Returns the text before the first blank and removes it, with the blank, from [s].
// Without a blank, returns all of [s] and empties it.
std::string GRFW(std::string& s);
// Returns the text after the last blank and cuts [s] before that blank.
// Without a blank, returns all of [s] and empties it.
std::string GRLW(std::string& s);

std::string IntToStr(int64_t v);
// Plain decimal text; -1 when [s] is no valid integer.
int64_t StrToInt(std::string_view s);
int64_t StrToIntDef(std::string_view s, int64_t def);

// Raised by StrToFloat; its text is "Invalid float".
class EInvalidFloat : public std::runtime_error {
 public:
  EInvalidFloat() : std::runtime_error("Invalid float") {}
};
long double StrToFloat(std::string_view s);
std::string FloatToStr(long double v);

}  // namespace tarvo::executor
