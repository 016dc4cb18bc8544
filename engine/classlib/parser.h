// TParser: splits the text of a stream into symbols, strings, integers, floats and single
// characters, counting lines, for scripts that read simple structured text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/classlib/errors.h"
#include "engine/classlib/stream.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kParserClass;

// Token kinds; any other token is the character itself.
inline constexpr char toEOF = 0;
inline constexpr char toSymbol = 1;
inline constexpr char toString = 2;
inline constexpr char toInteger = 3;
inline constexpr char toFloat = 4;

// A text the parser cannot read, or a token other than the one expected. The message ends
// with " on line N".
class EParserError : public EClassesError {
 public:
  using EClassesError::EClassesError;
};

class TParser final : public TObject {
 public:
  // Reads the rest of [stream] from its position and moves to the first token. The parser
  // keeps its own copy of the text, so the stream may go first.
  explicit TParser(TStream& stream);
  const executor::TPSClassInfo& ClassInfo() const override { return kParserClass; }

  // Moves to the next token and returns its kind.
  char NextToken();
  char Token() const { return FToken; }
  // The line of the current token, counted from 1.
  int32_t SourceLine() const { return FSourceLine; }
  // The stream position where the current token starts.
  int32_t SourcePos() const { return FOrigin + static_cast<int32_t>(FTokenStart); }

  // A string token's value (quotes and character codes resolved); any other token's text.
  std::string TokenString() const;
  // Raise EParserError when the token's text is no number of that kind.
  int32_t TokenInt() const;
  long double TokenFloat() const;
  // True for a symbol equal to [s] without regard to case.
  bool TokenSymbolIs(std::string_view s) const;
  // The symbol with the dotted names that follow it ("Form1.Button1.Caption"), which it
  // consumes; raises EParserError unless the token is a symbol.
  std::string TokenComponentIdent();

  // Raise EParserError unless the token is of kind [t] / the symbol [s].
  void CheckToken(char t) const;
  void CheckTokenSymbol(std::string_view s) const;
  // Raise EParserError: for the message numbered [ident], and with [message].
  [[noreturn]] void Error(int32_t ident) const;
  [[noreturn]] void ErrorStr(std::string_view message) const;

  // Reads pairs of hex digits up to the closing '}' of a binary block into [stream], then
  // moves to the token after it.
  void HexToBinary(TStream& stream);

 private:
  char Peek(size_t ahead = 0) const;
  void SkipBlanks();
  char ReadSymbol();
  char ReadString();
  char ReadNumber();
  void ReadDigits(bool hex);

  std::string FText;
  int32_t FOrigin;
  size_t FPos = 0;
  size_t FTokenStart = 0;
  int32_t FSourceLine = 1;
  char FToken = toEOF;
  std::string FStringValue;  // of the current string token
};

}  // namespace tarvo::classlib
