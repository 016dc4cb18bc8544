// Small text helpers shared by every part of the script engine.
#include "engine/executor/pshelpers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarvo::executor {

std::string FastUppercase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

bool IsUppercaseOf(std::string_view upper, std::string_view s) {
  if (upper.size() != s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (UpperChar(s[i]) != upper[i]) return false;
  return true;
}

std::string FastLowercase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

std::string GRFW(std::string& s) {
  auto blank = s.find(' ');
  std::string word;
  if (blank == std::string::npos) {
    word.swap(s);
  } else {
    word = s.substr(0, blank);
    s.erase(0, blank + 1);
  }
  return word;
}

std::string GRLW(std::string& s) {
  auto blank = s.rfind(' ');
  std::string word;
  if (blank == std::string::npos) {
    word.swap(s);
  } else {
    word = s.substr(blank + 1);
    s.erase(blank);
  }
  return word;
}

std::string IntToStr(int64_t v) {
  return std::to_string(v);
}

int64_t StrToIntDef(std::string_view s, int64_t def) {
  // One sign at most, then the digits of the magnitude: Int64's least value has no positive
  // counterpart, so the magnitude is read unsigned.
  const bool negative = !s.empty() && s[0] == '-';
  const size_t start = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (start == s.size()) return def;
  const char* last = s.data() + s.size();
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(s.data() + start, last, magnitude);
  if (ec != std::errc() || end != last) return def;
  constexpr uint64_t kLeast = uint64_t{1} << 63;  // the magnitude of Int64's least value
  if (magnitude > (negative ? kLeast : kLeast - 1)) return def;
  return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

int64_t StrToInt(std::string_view s) {
  return StrToIntDef(s, -1);
}

long double StrToFloat(std::string_view s) {
  std::string text(s);  // strtold needs a terminated string
  if (text.empty()) throw EInvalidFloat();
  char* end = nullptr;
  long double v = std::strtold(text.c_str(), &end);
  if (end != text.c_str() + text.size()) throw EInvalidFloat();
  return v;
}

std::string FloatToStr(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.18Lg", v);
  return buf;
}

}  // namespace tarvo::executor
