// The script lexer: scans the text in place, byte by byte; only identifiers and literals
// are copied into token strings.
#include "engine/compiler/lexer.h"

#include <array>
#include <utility>

#include "engine/executor/pshelpers.h"

namespace tarvo::compiler {

namespace {

// Byte classes, so that each scanning loop is one table lookup per byte.
enum CharClass : uint8_t {
  ccNone = 0,
  ccLetter = 1,  // 'A'..'Z', 'a'..'z', '_'
  ccDigit = 2,
  ccHex = 4,    // '0'..'9', 'A'..'F', 'a'..'f'
  ccSpace = 8,  // tab, LF, CR, blank
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c)
    t[c] = ccLetter;
  for (int c = 'a'; c <= 'z'; ++c)
    t[c] = ccLetter;
  t['_'] = ccLetter;
  for (int c = '0'; c <= '9'; ++c)
    t[c] = ccDigit | ccHex;
  for (int c = 'A'; c <= 'F'; ++c)
    t[c] |= ccHex;
  for (int c = 'a'; c <= 'f'; ++c)
    t[c] |= ccHex;
  t['\t'] = t['\n'] = t['\r'] = t[' '] = ccSpace;
  return t;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

inline bool Is(char c, uint8_t cls) {
  return (kClasses[static_cast<unsigned char>(c)] & cls) != 0;
}

struct Keyword {
  std::string_view word;
  TPSTokenKind kind;
};

// Sorted by length, then by spelling.
constexpr std::array<Keyword, 65> kKeywords = {{
    {"AS", tkAs},
    {"DO", tkDo},
    {"IF", tkIf},
    {"IN", tkIn},
    {"IS", tkIs},
    {"OF", tkOf},
    {"OR", tkOr},
    {"TO", tkTo},
    {"AND", tkAnd},
    {"CHR", tkChr},
    {"DIV", tkDiv},
    {"END", tkEnd},
    {"FOR", tkFor},
    {"MOD", tkMod},
    {"NIL", tkNil},
    {"NOT", tkNot},
    {"ORD", tkOrd},
    {"OUT", tkOut},
    {"SET", tkSet},
    {"SHL", tkShl},
    {"SHR", tkShr},
    {"TRY", tkTry},
    {"VAR", tkVar},
    {"XOR", tkXor},
    {"CASE", tkCase},
    {"ELSE", tkElse},
    {"EXIT", tkExit},
    {"GOTO", tkGoto},
    {"THEN", tkThen},
    {"TYPE", tkType},
    {"UNIT", tkUnit},
    {"USES", tkUses},
    {"WITH", tkWith},
    {"ARRAY", tkArray},
    {"BEGIN", tkBegin},
    {"CLASS", tkClass},
    {"CONST", tkConst},
    {"LABEL", tkLabel},
    {"UNTIL", tkUntil},
    {"WHILE", tkWhile},
    {"DOWNTO", tkDownto},
    {"EXCEPT", tkExcept},
    {"EXPORT", tkExport},
    {"PUBLIC", tkPublic},
    {"RECORD", tkRecord},
    {"REPEAT", tkRepeat},
    {"FINALLY", tkFinally},
    {"FORWARD", tkForward},
    {"PRIVATE", tkPrivate},
    {"PROGRAM", tkProgram},
    {"VIRTUAL", tkVirtual},
    {"EXTERNAL", tkExternal},
    {"FUNCTION", tkFunction},
    {"OVERRIDE", tkOverride},
    {"PROPERTY", tkProperty},
    {"INHERITED", tkInherited},
    {"INTERFACE", tkInterface},
    {"PROCEDURE", tkProcedure},
    {"PROTECTED", tkProtected},
    {"PUBLISHED", tkPublished},
    {"DESTRUCTOR", tkDestructor},
    {"CONSTRUCTOR", tkConstructor},
    {"FINALIZATION", tkFinalization},
    {"IMPLEMENTATION", tkImplementation},
    {"INITIALIZATION", tkInitialization},
}};

// Keywords by hash: open addressing in a table four times the size of the list, so that
// most identifiers end at an empty slot after one probe.
constexpr size_t kKeywordSlots = 256;

constexpr size_t KeywordSlot(std::string_view upperWord) {
  const uint32_t h = executor::MakeHash(upperWord);
  return (h ^ (h >> 11)) % kKeywordSlots;
}

constexpr std::array<int8_t, kKeywordSlots> MakeKeywordSlots() {
  std::array<int8_t, kKeywordSlots> slots{};
  slots.fill(-1);
  for (size_t i = 0; i < kKeywords.size(); ++i) {
    size_t at = KeywordSlot(kKeywords[i].word);
    while (slots[at] >= 0)
      at = (at + 1) % kKeywordSlots;
    slots[at] = static_cast<int8_t>(i);
  }
  return slots;
}
constexpr std::array<int8_t, kKeywordSlots> kKeywordSlotTable = MakeKeywordSlots();

// Bounds of keyword lengths, checked before the search so most identifiers skip it.
constexpr size_t kShortestKeyword = 2;
constexpr size_t kLongestKeyword = 14;

}  // namespace

TPSTokenKind KeywordKind(std::string_view upperWord) {
  if (upperWord.size() < kShortestKeyword || upperWord.size() > kLongestKeyword)
    return tkIdentifier;
  for (size_t at = KeywordSlot(upperWord); kKeywordSlotTable[at] >= 0;
       at = (at + 1) % kKeywordSlots) {
    const Keyword& k = kKeywords[static_cast<size_t>(kKeywordSlotTable[at])];
    if (k.word == upperWord) return k.kind;
  }
  return tkIdentifier;
}

// The outcome of scanning one token at the current position.
struct TPSPascalParser::Scanned {
  TPSTokenKind kind = tkEOF;
  TPSLexError error{};  // 0 when the token is well formed
  size_t length = 0;
  uint32_t row = 1;  // line state after the token
  size_t lineStart = 0;
};

namespace {

// Scans the run of bytes that belongs to one token, counting line breaks as it goes.
class Cursor {
 public:
  Cursor(const char* text, size_t start, uint32_t row, size_t lineStart)
      : fText(text), fStart(start), fPos(start), fRow(row), fLineStart(lineStart) {}

  char At(size_t ahead = 0) const { return fText[fPos + ahead]; }
  void Skip(size_t n = 1) { fPos += n; }
  size_t Length() const { return fPos - fStart; }
  uint32_t Row() const { return fRow; }
  size_t LineStart() const { return fLineStart; }

  void SkipWhile(uint8_t cls) {
    while (Is(fText[fPos], cls))
      ++fPos;
  }

  // Steps over one byte; a CR LF pair is stepped over as one line break.
  void SkipCountingLines() {
    char c = fText[fPos++];
    if (c == '\r') {
      if (fText[fPos] == '\n') ++fPos;
    } else if (c != '\n') {
      return;
    }
    ++fRow;
    fLineStart = fPos;
  }

  // Steps through [closer] (one or two bytes); false when the text ends first.
  bool SkipPast(std::string_view closer) {
    for (;;) {
      char c = fText[fPos];
      if (c == '\0') return false;
      if (c == closer[0] && (closer.size() == 1 || fText[fPos + 1] == closer[1])) {
        fPos += closer.size();
        return true;
      }
      SkipCountingLines();
    }
  }

 private:
  const char* fText;
  size_t fStart;
  size_t fPos;
  uint32_t fRow;
  size_t fLineStart;
};

TPSLexError ScanString(Cursor& c) {
  c.Skip();  // opening quote
  for (;;) {
    char ch = c.At();
    if (ch == '\0' || ch == '\r' || ch == '\n') return leStringError;
    c.Skip();
    if (ch == '\'') {
      if (c.At() != '\'') return TPSLexError{};
      c.Skip();  // a doubled quote stands for one quote
    }
  }
}

TPSLexError ScanCharLiteral(Cursor& c) {
  c.Skip();  // '#'
  if (c.At() == '$') {
    c.Skip();
    c.SkipWhile(ccHex);
    return TPSLexError{};
  }
  c.SkipWhile(ccDigit);
  return Is(c.At(), ccLetter) ? leCharError : TPSLexError{};
}

// digits ['.' digits] [('E'|'e') ['+'|'-'] digit digits]; a '.' followed by '.' is left for
// the '..' token.
TPSTokenKind ScanNumber(Cursor& c) {
  TPSTokenKind kind = tkInteger;
  c.SkipWhile(ccDigit);
  if (c.At() == '.' && c.At(1) != '.') {
    kind = tkReal;
    c.Skip();
    c.SkipWhile(ccDigit);
  }
  if (c.At() == 'E' || c.At() == 'e') {
    size_t sign = (c.At(1) == '+' || c.At(1) == '-') ? 1 : 0;
    if (Is(c.At(1 + sign), ccDigit)) {
      kind = tkReal;
      c.Skip(1 + sign);
      c.SkipWhile(ccDigit);
    }
  }
  return kind;
}

// Punctuation of one or two bytes; tkEOF when [ch] starts no such token.
TPSTokenKind ScanPunctuation(Cursor& c, char ch) {
  char next = c.At(1);
  auto two = [&c](TPSTokenKind kind) {
    c.Skip(2);
    return kind;
  };
  auto one = [&c](TPSTokenKind kind) {
    c.Skip();
    return kind;
  };
  switch (ch) {
    case '(':
      return one(tkOpenRound);
    case ')':
      return one(tkCloseRound);
    case '*':
      return one(tkMultiply);
    case '+':
      return one(tkPlus);
    case ',':
      return one(tkComma);
    case '-':
      return one(tkMinus);
    case '/':
      return one(tkDivide);
    case ';':
      return one(tkSemicolon);
    case '=':
      return one(tkEqual);
    case '@':
      return one(tkAddressOf);
    case '[':
      return one(tkOpenBlock);
    case ']':
      return one(tkCloseBlock);
    case '^':
      return one(tkDereference);
    case '.':
      return next == '.' ? two(tkTwoDots) : one(tkPeriod);
    case ':':
      return next == '=' ? two(tkAssignment) : one(tkColon);
    case '<':
      if (next == '=') return two(tkLessEqual);
      if (next == '>') return two(tkNotEqual);
      return one(tkLess);
    case '>':
      return next == '=' ? two(tkGreaterEqual) : one(tkGreater);
    default:
      return tkEOF;
  }
}

}  // namespace

TPSPascalParser::TPSPascalParser() = default;
TPSPascalParser::~TPSPascalParser() = default;

void TPSPascalParser::LoadText(std::string text) {
  fText = std::move(text);
  fPosition = 0;
  fTokenLength = 0;
  fTokenKind = tkEOF;
  fRow = fNextRow = 1;
  fLineStart = fNextLineStart = 0;
  NextToken();
}

TPSPascalParser::Scanned TPSPascalParser::ScanToken() const {
  Cursor c(fText.c_str(), fPosition, fRow, fLineStart);
  Scanned s;
  TPSLexError error{};
  char ch = c.At();
  if (ch == '\0') {
    s.kind = tkEOF;
  } else if (Is(ch, ccLetter)) {
    c.SkipWhile(ccLetter | ccDigit);
    s.kind = tkIdentifier;  // refined to a keyword kind once the text is upper-cased
  } else if (Is(ch, ccSpace)) {
    while (Is(c.At(), ccSpace))
      c.SkipCountingLines();
    s.kind = tkWhitespace;
  } else if (Is(ch, ccDigit)) {
    s.kind = ScanNumber(c);
  } else if (ch == '{') {
    s.kind = tkComment;
    c.Skip();
    if (!c.SkipPast("}")) error = leCommentError;
  } else if (ch == '(' && c.At(1) == '*') {
    s.kind = tkComment;
    c.Skip(2);
    if (!c.SkipPast("*)")) error = leCommentError;
  } else if (ch == '/' && c.At(1) == '/') {
    s.kind = tkComment;
    while (c.At() != '\0' && c.At() != '\r' && c.At() != '\n')
      c.Skip();
  } else if (ch == '\'') {
    s.kind = tkString;
    error = ScanString(c);
  } else if (ch == '#') {
    s.kind = tkChar;
    error = ScanCharLiteral(c);
  } else if (ch == '$') {
    s.kind = tkHexInt;
    c.Skip();
    c.SkipWhile(ccHex);
  } else {
    s.kind = ScanPunctuation(c, ch);
    if (s.kind == tkEOF) error = leSyntaxError;
  }
  s.error = error;
  s.length = c.Length();
  s.row = c.Row();
  s.lineStart = c.LineStart();
  return s;
}

void TPSPascalParser::NextToken() {
  for (;;) {
    fPosition += fTokenLength;
    fRow = fNextRow;
    fLineStart = fNextLineStart;
    // Blanks within a line change neither the row nor the line start: skipped here, they cost
    // no token of their own. (The text ends in a NUL, which stops the loop.)
    if (!fKeepWhitespace)
      while (fText[fPosition] == ' ' || fText[fPosition] == '\t')
        ++fPosition;
    Scanned s = ScanToken();
    if (s.error != TPSLexError{}) {
      ReportError(s.error);
      return;
    }
    fTokenKind = s.kind;
    fTokenLength = s.length;
    fNextRow = s.row;
    fNextLineStart = s.lineStart;
    if ((s.kind == tkComment && !fKeepComments) || (s.kind == tkWhitespace && !fKeepWhitespace))
      continue;
    TakeTokenText();
    return;
  }
}

void TPSPascalParser::TakeTokenText() {
  switch (fTokenKind) {
    case tkIdentifier: {
      fRawToken.assign(fText.data() + fPosition, fTokenLength);
      fTokenText.assign(fRawToken);
      for (char& ch : fTokenText)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - ('a' - 'A'));
      fTokenKind = KeywordKind(fTokenText);
      if (fTokenKind != tkIdentifier) {
        fTokenText.clear();
        fRawToken.clear();
      }
      return;
    }
    case tkComment:
    case tkWhitespace:
    case tkInteger:
    case tkReal:
    case tkString:
    case tkChar:
    case tkHexInt:
      fRawToken.assign(fText, fPosition, fTokenLength);
      fTokenText = fRawToken;
      return;
    default:
      fTokenText.clear();
      fRawToken.clear();
      return;
  }
}

void TPSPascalParser::ReportError(TPSLexError error) {
  // The bad token becomes an empty end of text at its own start: the next call scans the
  // same bytes again, and a message made now points at them.
  fTokenKind = tkEOF;
  fTokenLength = 0;
  fNextRow = fRow;
  fNextLineStart = fLineStart;
  fTokenText.clear();
  fRawToken.clear();
  if (fOnLexError) fOnLexError(*this, error);
}

}  // namespace tarvo::compiler
