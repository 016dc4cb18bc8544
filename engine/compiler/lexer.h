// The script lexer: splits one in-memory script text into tokens with kind, text and position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarvo::compiler {

// One byte per kind. The numbers are fixed: the compiler compares kinds as ranges
// (the literal kinds 23..27, the keyword kinds 31..95).
enum TPSTokenKind : uint8_t {
  tkEOF = 0,  // end of text, and the kind after any lexical error
  tkComment = 1,
  tkWhitespace = 2,
  tkIdentifier = 3,
  tkSemicolon = 4,
  tkComma = 5,
  tkPeriod = 6,
  tkColon = 7,
  tkOpenRound = 8,
  tkCloseRound = 9,
  tkOpenBlock = 10,
  tkCloseBlock = 11,
  tkAssignment = 12,
  tkEqual = 13,
  tkNotEqual = 14,
  tkGreater = 15,
  tkGreaterEqual = 16,
  tkLess = 17,
  tkLessEqual = 18,
  tkPlus = 19,
  tkMinus = 20,
  tkDivide = 21,
  tkMultiply = 22,
  tkInteger = 23,
  tkReal = 24,
  tkString = 25,
  tkChar = 26,
  tkHexInt = 27,
  tkAddressOf = 28,
  tkDereference = 29,
  tkTwoDots = 30,
  // Keywords: each has its own kind.
  tkAnd = 31,
  tkArray = 32,
  tkBegin = 33,
  tkCase = 34,
  tkConst = 35,
  tkDiv = 36,
  tkDo = 37,
  tkDownto = 38,
  tkElse = 39,
  tkEnd = 40,
  tkFor = 41,
  tkFunction = 42,
  tkIf = 43,
  tkIn = 44,
  tkMod = 45,
  tkNot = 46,
  tkOf = 47,
  tkOr = 48,
  tkProcedure = 49,
  tkProgram = 50,
  tkRepeat = 51,
  tkRecord = 52,
  tkSet = 53,
  tkShl = 54,
  tkShr = 55,
  tkThen = 56,
  tkTo = 57,
  tkType = 58,
  tkUntil = 59,
  tkUses = 60,
  tkVar = 61,
  tkWhile = 62,
  tkWith = 63,
  tkXor = 64,
  tkExit = 65,
  tkClass = 66,
  tkConstructor = 67,
  tkDestructor = 68,
  tkInherited = 69,
  tkPrivate = 70,
  tkPublic = 71,
  tkPublished = 72,
  tkProtected = 73,
  tkProperty = 74,
  tkVirtual = 75,
  tkOverride = 76,
  tkAs = 77,
  tkIs = 78,
  tkUnit = 79,
  tkTry = 80,
  tkExcept = 81,
  tkFinally = 82,
  tkExternal = 83,
  tkForward = 84,
  tkExport = 85,
  tkLabel = 86,
  tkGoto = 87,
  tkChr = 88,
  tkOrd = 89,
  tkInterface = 90,
  tkImplementation = 91,
  tkInitialization = 92,
  tkFinalization = 93,
  tkOut = 94,
  tkNil = 95,
};

constexpr TPSTokenKind kFirstKeywordKind = tkAnd;
constexpr TPSTokenKind kLastKeywordKind = tkNil;

// Malformed input, reported through OnLexError.
enum TPSLexError : uint8_t {
  leCommentError = 1,  // a comment that is never closed
  leStringError = 2,   // a string literal that reaches the line end or the end of text
  leCharError = 3,     // a decimal character literal directly followed by a letter or '_'
  leSyntaxError = 4,   // a byte that starts no token
};

// Returns the keyword kind of an upper-cased word, or tkIdentifier when it is no keyword.
TPSTokenKind KeywordKind(std::string_view upperWord);

class TPSPascalParser {
 public:
  using LexErrorHandler = std::function<void(TPSPascalParser& parser, TPSLexError error)>;

  TPSPascalParser();
  virtual ~TPSPascalParser();
  TPSPascalParser(const TPSPascalParser&) = delete;
  TPSPascalParser& operator=(const TPSPascalParser&) = delete;

  // Stores [text], restarts at its beginning and scans the first token. A NUL byte inside
  // the text ends it.
  virtual void LoadText(std::string text);
  // Moves past the current token and scans the next one, skipping comments and whitespace
  // unless they are kept. After a lexical error the token is tkEOF at the start of the bad
  // bytes; calling NextToken again reports the same error again.
  virtual void NextToken();

  TPSTokenKind TokenKind() const { return fTokenKind; }
  // Upper-cased spelling for identifiers; raw source text for literals and kept comments or
  // whitespace; empty otherwise.
  const std::string& TokenText() const { return fTokenText; }
  // Source spelling for identifiers, literals and kept comments or whitespace; empty otherwise.
  const std::string& RawToken() const { return fRawToken; }
  // 0-based byte offset of the current token's first byte.
  size_t Position() const { return fPosition; }
  // 1-based line of the current token's first byte.
  uint32_t Row() const { return fRow; }
  // 1-based column of the current token's first byte, counted in bytes (a tab is one column).
  uint32_t Col() const { return static_cast<uint32_t>(fPosition - fLineStart + 1); }

  bool KeepComments() const { return fKeepComments; }
  void SetKeepComments(bool keep) { fKeepComments = keep; }
  bool KeepWhitespace() const { return fKeepWhitespace; }
  void SetKeepWhitespace(bool keep) { fKeepWhitespace = keep; }

  const LexErrorHandler& OnLexError() const { return fOnLexError; }
  void SetOnLexError(LexErrorHandler handler) { fOnLexError = std::move(handler); }

 private:
  struct Scanned;
  Scanned ScanToken() const;
  void ReportError(TPSLexError error);
  void TakeTokenText();

  std::string fText;
  size_t fPosition = 0;
  size_t fTokenLength = 0;
  TPSTokenKind fTokenKind = tkEOF;
  std::string fTokenText;
  std::string fRawToken;
  uint32_t fRow = 1;
  size_t fLineStart = 0;
  // Line state after the current token: applied when the parser moves past it, so that
  // Row and Col always describe the token's first byte, even for a bad multi-line token.
  uint32_t fNextRow = 1;
  size_t fNextLineStart = 0;
  bool fKeepComments = false;
  bool fKeepWhitespace = false;
  LexErrorHandler fOnLexError;
};

}  // namespace tarvo::compiler
