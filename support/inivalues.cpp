// Text forms of integers and colours as INI files store them.
#include "support/inivalues.h"

#include <array>
#include <cstdio>

namespace tarvo::support {

namespace {

// Converts 32-bit integers and colours to and from text. Both colour directions scan one name
// table from the top: writing compares the exact bits, reading compares names through SameText.
// Text that matches no name goes on to TryStrToInt32, and StringToColor turns its false result
// into EConvertError. Output is either a table name or "$" with eight digits, so StringToColor
// reads back whatever ColorToString writes.
struct ColorName {
  const char* Name;
  uint32_t Value;
};

// The form library's colour names. Where two names share a value the first one is the text
// written for it (clSilver before clLtGray, clGray before clDkGray).
constexpr std::array<ColorName, 45> kColorNames = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clWhite", 0xFFFFFF},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", 0x80000000},
    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002},
    {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},
    {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},
    {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},
    {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A},
    {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C},
    {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E},
    {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},
    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},
    {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014},
    {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},
    {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},
}};

char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Gives -1 for a character that is no digit in the base: 'f' is 15 in base 16 but -1 in base 10.
int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  return true;
}

// The output is assigned only on success, so the caller's value survives a rejected text. Blanks
// and a second sign fail in the digit loop.
bool TryStrToInt32(std::string_view text, int32_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  // Without this test a bare sign or "$" would skip the digit loop and read as 0.
  if (text.empty()) return false;
  // Hexadecimal spells the 32-bit pattern; decimal the magnitude, one more for the negative end.
  const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t magnitude = 0;
  for (char c : text) {
    int d = digitValue(c, base);
    if (d < 0) return false;
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    // Testing after each digit keeps the 64-bit magnitude from wrapping on long input, since it is
    // at most 0xFFFFFFFF before the next multiplication.
    if (magnitude > limit) return false;
  }
  uint32_t bits = static_cast<uint32_t>(magnitude);
  // Unsigned negation is defined for every pattern: 0x80000000 negates to itself, giving
  // -2147483648, and "-$1" becomes 0xFFFFFFFF, which is -1.
  if (negative) bits = 0u - bits;
  value = static_cast<int32_t>(bits);
  return true;
}

std::string ColorToString(TColor color) {
  const uint32_t bits = static_cast<uint32_t>(color);
  for (const ColorName& c : kColorNames)
    if (c.Value == bits) return c.Name;
  char text[16];
  // The digits are zero-padded, so 0x123456 is written as "$00123456".
  std::snprintf(text, sizeof text, "$%.8X", static_cast<unsigned>(bits));
  return text;
}

TColor StringToColor(std::string_view text) {
  for (const ColorName& c : kColorNames)
    if (SameText(c.Name, text)) return static_cast<TColor>(c.Value);
  int32_t value = 0;
  if (TryStrToInt32(text, value)) return value;
  throw EConvertError("\"" + std::string(text) + "\" is not a valid integer value");
}

}  // namespace tarvo::support
