// TParser: the scanner works on a copy of the stream's text, one token ahead of nothing: each
// NextToken skips blanks, notes where the token starts and reads it whole.
#include "engine/classlib/parser.h"

#include <charconv>
#include <vector>

#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

// Turns the text of a stream into tokens, holding one current token at a time. The constructor
// reads all the text and scans the first token; after that NextToken chooses a reader by the first
// character, and the reader moves FPos past the token. The text between FTokenStart and FPos is
// the token, except for strings, whose resolved value is kept in FStringValue. The Token and Check
// methods look at the current token, while TokenComponentIdent and HexToBinary read on from FPos.
// Failures go through ErrorStr, which adds the line.
const executor::TPSClassInfo kParserClass{"TParser", &kObjectClass, {}};

namespace {

// Read size for the stream's text: the parser copies it in pieces of this size.
constexpr int64_t kReadChunk = 4096;

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  // Needs a hex digit as input. Setting bit 0x20 turns a capital into its small letter, so B
  // becomes b and gives 98 - 97 + 10 = 11.
  return (c | 0x20) - 'a' + 10;
}

std::string ReadAll(TStream& stream) {
  std::string text;
  std::vector<char> chunk(kReadChunk);
  // A count of zero or less from Read ends the loop; shorter pieces are simply appended.
  for (int64_t n; (n = stream.Read(chunk.data(), kReadChunk)) > 0;)
    text.append(chunk.data(), static_cast<size_t>(n));
  return text;
}

}  // namespace

// The position is taken in the initialiser, before ReadAll moves the stream, so that SourcePos can
// count from it. An unreadable first token raises EParserError from here.
TParser::TParser(TStream& stream) : FOrigin(static_cast<int32_t>(stream.Position())) {
  FText = ReadAll(stream);
  NextToken();
}

// Yields NUL past the end, so the readers can look ahead without checking bounds.
char TParser::Peek(size_t ahead) const {
  const size_t at = FPos + ahead;
  return at < FText.size() ? FText[at] : '\0';
}

void TParser::SkipBlanks() {
  // A NUL byte ends the text, as it does for the host library's own readers.
  for (char c; (c = Peek()) != '\0' && static_cast<unsigned char>(c) <= ' '; ++FPos)
    if (c == '\n') ++FSourceLine;
}

char TParser::NextToken() {
  SkipBlanks();
  FTokenStart = FPos;
  const char c = Peek();
  if (c == '\0') {
    // FPos stays put, so further calls keep returning toEOF.
    FToken = toEOF;
  } else if (IsLetter(c)) {
    FToken = ReadSymbol();
  } else if (c == '\'' || c == '#') {
    // A string may start with a character code, as in #65'bc', which gives Abc.
    FToken = ReadString();
  } else if (IsDigit(c) || (c == '-' && IsDigit(Peek(1))) || (c == '$' && IsHexDigit(Peek(1)))) {
    FToken = ReadNumber();
  } else {
    ++FPos;
    // Characters up to the blank were skipped as blanks, so a character token cannot be mistaken
    // for the kinds 1 to 4.
    FToken = c;
  }
  return FToken;
}

char TParser::ReadSymbol() {
  while (IsLetter(Peek()) || IsDigit(Peek()))
    ++FPos;
  return toSymbol;
}

// String = { "'" { char | "''" } "'" | "#" (digits | "$" hexdigits) }
char TParser::ReadString() {
  FStringValue.clear();
  // Quoted parts and codes that touch form one token: 'it''s'#33 gives it's! as its value.
  for (;;) {
    if (Peek() == '\'') {
      ++FPos;
      for (;;) {
        const char c = Peek();
        if (c == '\0' || c == '\n' || c == '\r') ErrorStr("Invalid string constant");
        ++FPos;
        // A quote closes the part unless another follows; of such a pair one is skipped and one is
        // kept.
        if (c == '\'' && Peek() != '\'') break;
        if (c == '\'') ++FPos;
        FStringValue.push_back(c);
      }
    } else if (Peek() == '#') {
      ++FPos;
      const bool hex = Peek() == '$';
      if (hex) ++FPos;
      const size_t start = FPos;
      ReadDigits(hex);
      unsigned code = 0;
      const auto [end, ec] =
          std::from_chars(FText.data() + start, FText.data() + FPos, code, hex ? 16 : 10);
      // Rejects a # without digits, a number too large for unsigned, and codes above 255: #$41
      // gives A, #300 raises.
      if (FPos == start || ec != std::errc() || code > 255) ErrorStr("Invalid string constant");
      FStringValue.push_back(static_cast<char>(code));
    } else {
      return toString;
    }
  }
}

void TParser::ReadDigits(bool hex) {
  while (hex ? IsHexDigit(Peek()) : IsDigit(Peek()))
    ++FPos;
}

// Number = "$" hexdigits | ["-"] digits ["." digits] [("e" | "E") ["+" | "-"] digits]
char TParser::ReadNumber() {
  if (Peek() == '$') {
    ++FPos;
    ReadDigits(true);
    return toInteger;
  }
  if (Peek() == '-') ++FPos;
  ReadDigits(false);
  char kind = toInteger;
  // The point counts only with a digit after it, so 1..5 yields the integer 1 and leaves both
  // points for later tokens.
  if (Peek() == '.' && IsDigit(Peek(1))) {
    ++FPos;
    ReadDigits(false);
    kind = toFloat;
  }
  const char e = Peek();
  const size_t sign = Peek(1) == '+' || Peek(1) == '-' ? 1 : 0;
  // The digit is looked for beyond the optional sign before anything is consumed. For 2e+5 sign is
  // 1 and Peek(2) is 5; for 2em the number ends at 2 and em becomes a symbol.
  if ((e == 'e' || e == 'E') && IsDigit(Peek(1 + sign))) {
    FPos += 1 + sign;
    ReadDigits(false);
    kind = toFloat;
  }
  return kind;
}

std::string TParser::TokenString() const {
  if (FToken == toString) return FStringValue;
  return FText.substr(FTokenStart, FPos - FTokenStart);
}

int32_t TParser::TokenInt() const {
  const std::string text = TokenString();
  const bool hex = !text.empty() && text[0] == '$';
  const char* first = text.data() + (hex ? 1 : 0);
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value, hex ? 16 : 10);
  // The whole text must be used up, so a float such as 1.5 is refused, as is a value outside
  // int32_t such as 2147483648.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    ErrorStr("Invalid integer value '" + text + "'");
  return value;
}

long double TParser::TokenFloat() const {
  const std::string text = TokenString();
  try {
    return executor::StrToFloat(text);
  } catch (const executor::EInvalidFloat&) {
    ErrorStr("Invalid floating point value '" + text + "'");
  }
}

bool TParser::TokenSymbolIs(std::string_view s) const {
  return FToken == toSymbol && executor::FastUppercase(TokenString()) == executor::FastUppercase(s);
}

std::string TParser::TokenComponentIdent() {
  CheckToken(toSymbol);
  // FTokenStart stays where it is, so the token grows to cover the dotted names. A point with a
  // blank after it ends the name.
  while (Peek() == '.' && IsLetter(Peek(1))) {
    ++FPos;
    ReadSymbol();
  }
  return TokenString();
}

void TParser::CheckToken(char t) const {
  if (FToken == t) return;
  // The cases need no break because ErrorStr never returns.
  switch (t) {
    case toSymbol:
      ErrorStr("Identifier expected");
    case toString:
      ErrorStr("String expected");
    case toInteger:
    case toFloat:
      ErrorStr("Number expected");
    default:
      ErrorStr("'" + std::string(1, t) + "' expected");
  }
}

void TParser::CheckTokenSymbol(std::string_view s) const {
  if (!TokenSymbolIs(s)) ErrorStr(std::string(s) + " expected");
}

void TParser::Error(int32_t ident) const {
  ErrorStr("Parser error " + executor::IntToStr(ident));
}

void TParser::ErrorStr(std::string_view message) const {
  throw EParserError(std::string(message) + " on line " + executor::IntToStr(FSourceLine));
}

// Expects the opening brace as the current token, so that FPos stands just behind it.
void TParser::HexToBinary(TStream& stream) {
  std::string bytes;
  SkipBlanks();
  while (Peek() != '}') {
    // Also stops at the end of the text, where Peek gives NUL. Blanks may stand between pairs but
    // not inside one.
    if (!IsHexDigit(Peek()) || !IsHexDigit(Peek(1))) ErrorStr("Invalid binary value");
    bytes.push_back(static_cast<char>(HexValue(Peek()) * 16 + HexValue(Peek(1))));
    FPos += 2;
    SkipBlanks();
  }
  ++FPos;
  // Written only once the closing brace is found, so a bad block leaves the stream untouched.
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  NextToken();
}

}  // namespace tarvo::classlib
