// Tests of the script lexer: token kinds and texts, positions, keep switches and lexical errors.
#include "engine/compiler/lexer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tarvo::compiler {
namespace {

// Runs the lexer over short texts and compares token kinds, texts, positions and errors. Loading a
// text already reads its first token, so the shared loop visits before it advances, and switches
// or callbacks must be set before loading. Two collectors build on that loop, one for texts and
// one for positions. A lexical error also shows up as tkEOF, so only the tests that install an
// error callback can tell it from the real end.
struct Tok {
  TPSTokenKind kind;
  std::string text;
  bool operator==(const Tok&) const = default;
};

// GoogleTest uses this to print mismatches. It has to live in the namespace of Tok to be found,
// and the cast prints the kind as a number.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{" << int(t.kind) << ", \"" << t.text << "\"}";
}

// Calls [visit] for every token of [text], the final tkEOF included.
template <typename Visit>
void ForEachToken(const std::string& text, bool keepAll, Visit visit) {
  // The keep switches go first because LoadText scans the first token at once; set later, they
  // would miss a leading comment or space.
  TPSPascalParser p;
  p.SetKeepComments(keepAll);
  p.SetKeepWhitespace(keepAll);
  p.LoadText(text);
  for (;;) {
    visit(p);
    // The test for the end comes after the visit, so even an empty text produces one visit, with
    // tkEOF.
    if (p.TokenKind() == tkEOF) return;
    p.NextToken();
  }
}

// Every token before the end of text, with its TokenText; a lexical error ends the list.
std::vector<Tok> Tokens(const std::string& text, bool keepAll = false) {
  std::vector<Tok> out;
  ForEachToken(text, keepAll, [&out](const TPSPascalParser& p) {
    // Leaving tkEOF out lets an empty or blank text compare equal to an empty list.
    if (p.TokenKind() != tkEOF) out.push_back({p.TokenKind(), p.TokenText()});
  });
  return out;
}

struct TokenCase {
  std::string source;
  std::vector<Tok> tokens;
};

// Identifiers are upper-cased, literals keep their source spelling with quotes and doubled quotes,
// and keywords and symbols have no text. Each comment style ignores the opening mark of the other,
// so "{ (* }" is a complete comment.
TEST(Lexer, TokenStreams) {
  // The number cases fix how far a literal reaches. "1..10" must stay two integers around a range,
  // yet "1.x" takes the period and gives the real "1.". An exponent without digits is handed back,
  // so "2e-" becomes 2, E and a minus. Symbols take the longest match from the left: "<>=" is "<>"
  // then "=", and "..." is ".." then ".". Adjacent strings and character codes are not joined
  // here, and a bare "#" or "$" is still a token.
  const std::vector<TokenCase> cases = {
      {"a:=b", {{tkIdentifier, "A"}, {tkAssignment, ""}, {tkIdentifier, "B"}}},
      {"a: =b", {{tkIdentifier, "A"}, {tkColon, ""}, {tkEqual, ""}, {tkIdentifier, "B"}}},
      {"1..10", {{tkInteger, "1"}, {tkTwoDots, ""}, {tkInteger, "10"}}},
      {"1.5e+3", {{tkReal, "1.5e+3"}}},
      {"2e", {{tkInteger, "2"}, {tkIdentifier, "E"}}},
      {"2e-", {{tkInteger, "2"}, {tkIdentifier, "E"}, {tkMinus, ""}}},
      {"3E7 4.e2", {{tkReal, "3E7"}, {tkReal, "4.e2"}}},
      {"1. x", {{tkReal, "1."}, {tkIdentifier, "X"}}},
      {"1.x", {{tkReal, "1."}, {tkIdentifier, "X"}}},
      {"1.5.3", {{tkReal, "1.5"}, {tkPeriod, ""}, {tkInteger, "3"}}},
      {"'It''s'", {{tkString, "'It''s'"}}},
      {"''", {{tkString, "''"}}},
      {"'a' 'b'", {{tkString, "'a'"}, {tkString, "'b'"}}},
      {"'Line'#13#10'Next'",
       {{tkString, "'Line'"}, {tkChar, "#13"}, {tkChar, "#10"}, {tkString, "'Next'"}}},
      {"#$41 #65 # #$", {{tkChar, "#$41"}, {tkChar, "#65"}, {tkChar, "#"}, {tkChar, "#$"}}},
      {"#$41G", {{tkChar, "#$41"}, {tkIdentifier, "G"}}},
      {"$ $fF09 $1g",
       {{tkHexInt, "$"}, {tkHexInt, "$fF09"}, {tkHexInt, "$1"}, {tkIdentifier, "G"}}},
      {"myVar _x1 x_Y", {{tkIdentifier, "MYVAR"}, {tkIdentifier, "_X1"}, {tkIdentifier, "X_Y"}}},
      {"begin Begin BEGIN beginx",
       {{tkBegin, ""}, {tkBegin, ""}, {tkBegin, ""}, {tkIdentifier, "BEGINX"}}},
      {"chr(65) ord",
       {{tkChr, ""}, {tkOpenRound, ""}, {tkInteger, "65"}, {tkCloseRound, ""}, {tkOrd, ""}}},
      {"; , . : ( ) [ ] = <> > >= < <= + - / * @ ^ ..",
       {{tkSemicolon, ""}, {tkComma, ""},      {tkPeriod, ""},    {tkColon, ""},
        {tkOpenRound, ""}, {tkCloseRound, ""}, {tkOpenBlock, ""}, {tkCloseBlock, ""},
        {tkEqual, ""},     {tkNotEqual, ""},   {tkGreater, ""},   {tkGreaterEqual, ""},
        {tkLess, ""},      {tkLessEqual, ""},  {tkPlus, ""},      {tkMinus, ""},
        {tkDivide, ""},    {tkMultiply, ""},   {tkAddressOf, ""}, {tkDereference, ""},
        {tkTwoDots, ""}}},
      {"<>= ...", {{tkNotEqual, ""}, {tkEqual, ""}, {tkTwoDots, ""}, {tkPeriod, ""}}},
      {"a{c}b(*c*)c//d\ne",
       {{tkIdentifier, "A"}, {tkIdentifier, "B"}, {tkIdentifier, "C"}, {tkIdentifier, "E"}}},
      {"{ (* } x (* { *) y", {{tkIdentifier, "X"}, {tkIdentifier, "Y"}}},
      {"a / b", {{tkIdentifier, "A"}, {tkDivide, ""}, {tkIdentifier, "B"}}},
      {"", {}},
      {" \t\r\n ", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Tokens(c.source), c.tokens) << c.source;
}

TEST(Lexer, NulInsideTheTextEndsIt) {
  // The explicit length is needed: built from the plain literal, the string would stop at the NUL
  // and the "y" behind it would never reach the lexer.
  EXPECT_EQ(Tokens(std::string("x\0y", 3)), (std::vector<Tok>{{tkIdentifier, "X"}}));
}

// A line comment stops before its line break, so the "\n" after "//d" becomes a whitespace token
// of its own. CR and LF together stay in one whitespace token.
TEST(Lexer, KeptCommentsAndWhitespaceCarryTheirSource) {
  EXPECT_EQ(Tokens("a {c}\r\n//d\n(*e*)", true), (std::vector<Tok>{{tkIdentifier, "A"},
                                                                   {tkWhitespace, " "},
                                                                   {tkComment, "{c}"},
                                                                   {tkWhitespace, "\r\n"},
                                                                   {tkComment, "//d"},
                                                                   {tkWhitespace, "\n"},
                                                                   {tkComment, "(*e*)"}}));
}

// TokenText gives the upper-case form used for matching, while RawToken gives an identifier as the
// script spelled it. For keywords and symbols both are empty, so the spelling "Begin" cannot be
// read back from the token.
TEST(Lexer, RawTokenKeepsTheSpellingOfIdentifiersAndLiterals) {
  TPSPascalParser p;
  p.LoadText("myVar Begin 'x' ;");
  EXPECT_EQ(p.TokenText(), "MYVAR");
  EXPECT_EQ(p.RawToken(), "myVar");
  p.NextToken();
  EXPECT_EQ(p.TokenKind(), tkBegin);
  EXPECT_EQ(p.RawToken(), "");
  p.NextToken();
  EXPECT_EQ(p.RawToken(), "'x'");
  p.NextToken();
  EXPECT_EQ(p.TokenKind(), tkSemicolon);
  EXPECT_EQ(p.TokenText(), "");
  EXPECT_EQ(p.RawToken(), "");
}

TEST(Lexer, EveryKeywordHasItsOwnKindInAnyCase) {
  const std::vector<std::pair<std::string, TPSTokenKind>> keywords = {
      {"AND", tkAnd},
      {"ARRAY", tkArray},
      {"AS", tkAs},
      {"BEGIN", tkBegin},
      {"CASE", tkCase},
      {"CHR", tkChr},
      {"CLASS", tkClass},
      {"CONST", tkConst},
      {"CONSTRUCTOR", tkConstructor},
      {"DESTRUCTOR", tkDestructor},
      {"DIV", tkDiv},
      {"DO", tkDo},
      {"DOWNTO", tkDownto},
      {"ELSE", tkElse},
      {"END", tkEnd},
      {"EXCEPT", tkExcept},
      {"EXIT", tkExit},
      {"EXPORT", tkExport},
      {"EXTERNAL", tkExternal},
      {"FINALIZATION", tkFinalization},
      {"FINALLY", tkFinally},
      {"FOR", tkFor},
      {"FORWARD", tkForward},
      {"FUNCTION", tkFunction},
      {"GOTO", tkGoto},
      {"IF", tkIf},
      {"IMPLEMENTATION", tkImplementation},
      {"IN", tkIn},
      {"INHERITED", tkInherited},
      {"INITIALIZATION", tkInitialization},
      {"INTERFACE", tkInterface},
      {"IS", tkIs},
      {"LABEL", tkLabel},
      {"MOD", tkMod},
      {"NIL", tkNil},
      {"NOT", tkNot},
      {"OF", tkOf},
      {"OR", tkOr},
      {"ORD", tkOrd},
      {"OUT", tkOut},
      {"OVERRIDE", tkOverride},
      {"PRIVATE", tkPrivate},
      {"PROCEDURE", tkProcedure},
      {"PROGRAM", tkProgram},
      {"PROPERTY", tkProperty},
      {"PROTECTED", tkProtected},
      {"PUBLIC", tkPublic},
      {"PUBLISHED", tkPublished},
      {"RECORD", tkRecord},
      {"REPEAT", tkRepeat},
      {"SET", tkSet},
      {"SHL", tkShl},
      {"SHR", tkShr},
      {"THEN", tkThen},
      {"TO", tkTo},
      {"TRY", tkTry},
      {"TYPE", tkType},
      {"UNIT", tkUnit},
      {"UNTIL", tkUntil},
      {"USES", tkUses},
      {"VAR", tkVar},
      {"VIRTUAL", tkVirtual},
      {"WHILE", tkWhile},
      {"WITH", tkWith},
      {"XOR", tkXor},
  };
  // Pins the size of the table, so a keyword dropped from this list by mistake is noticed.
  ASSERT_EQ(keywords.size(), 65u);
  // A set keeps one copy of each code, so 65 entries at the end mean that no two keywords share a
  // kind. Being ordered, it also gives the lowest and highest code for the range check.
  std::set<int> codes;
  for (const auto& [word, kind] : keywords) {
    codes.insert(kind);
    std::string lower = word;
    // Shifting by the distance between 'A' and 'a' is enough because the words contain only
    // capital letters: 'B' becomes 'b'.
    for (char& ch : lower)
      ch = static_cast<char>(ch - 'A' + 'a');
    std::string mixed = lower;
    // Restores the first capital, which gives a spelling such as "Begin".
    mixed[0] = word[0];
    for (const auto& spelling : {word, lower, mixed}) {
      TPSPascalParser p;
      p.LoadText(spelling);
      EXPECT_EQ(p.TokenKind(), kind) << spelling;
    }
    // A keyword must match as a whole word: "BEGINX" is an identifier, not BEGIN followed by X.
    EXPECT_EQ(KeywordKind(word + "X"), tkIdentifier) << word;
  }
  EXPECT_EQ(codes.size(), 65u);
  EXPECT_EQ(*codes.begin(), kFirstKeywordKind);
  EXPECT_EQ(*codes.rbegin(), kLastKeywordKind);
}

// The position is a byte offset counted from 0, while row and column count from 1.
struct Where {
  TPSTokenKind kind;
  size_t position;
  uint32_t row;
  uint32_t col;
  bool operator==(const Where&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Where& w) {
  return os << "{" << int(w.kind) << " @" << w.position << " " << w.row << ":" << w.col << "}";
}

// Unlike Tokens, this keeps the final tkEOF, so the place where the text ends is checked too.
std::vector<Where> Positions(const std::string& text, bool keepAll = false) {
  std::vector<Where> out;
  ForEachToken(text, keepAll, [&out](const TPSPascalParser& p) {
    out.push_back({p.TokenKind(), p.Position(), p.Row(), p.Col()});
  });
  return out;
}

// A tab counts as one column. Line breaks inside skipped comments still count: in "{1\n2\r\n}x"
// the LF and the CR LF make two breaks, so x at offset 7 is on row 3, and the closing brace before
// it puts it in column 2.
TEST(Lexer, RowsAndColumns) {
  struct Case {
    std::string source;
    bool keepAll;
    std::vector<Where> expected;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\r\nc",
       false,
       {{tkIdentifier, 0, 1, 1},
        {tkIdentifier, 3, 2, 1},
        {tkIdentifier, 6, 3, 1},
        {tkEOF, 7, 3, 2}}},
      {"\tx", false, {{tkIdentifier, 1, 1, 2}, {tkEOF, 2, 1, 3}}},
      // A lone CR and a lone LF are one line break each; LF CR is two.
      {"a\rb\nc\n\rd",
       false,
       {{tkIdentifier, 0, 1, 1},
        {tkIdentifier, 2, 2, 1},
        {tkIdentifier, 4, 3, 1},
        {tkIdentifier, 7, 5, 1},
        {tkEOF, 8, 5, 2}}},
      {"{1\n2\r\n}x (*\n*) y",
       false,
       {{tkIdentifier, 7, 3, 2}, {tkIdentifier, 15, 4, 4}, {tkEOF, 16, 4, 5}}},
      // A kept multi-line token is reported at its first line.
      {"{a\nb} x",
       true,
       {{tkComment, 0, 1, 1}, {tkWhitespace, 5, 2, 3}, {tkIdentifier, 6, 2, 4}, {tkEOF, 7, 2, 5}}},
      {"", false, {{tkEOF, 0, 1, 1}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Positions(c.source, c.keepAll), c.expected) << c.source;
}

// The place is where the bad token begins, not where scanning gave up.
struct LexErrorCase {
  std::string source;
  TPSLexError error;
  size_t position;
  uint32_t row;
  uint32_t col;
};

// A string may not cross a line break, so the one opened at offset 13 on row 4 fails at its own
// quote. In "(*)" the star belongs to the opening mark and cannot also close the comment. A
// decimal code running into a letter or underscore, as in "#65A", is an error, whereas the token
// stream cases split "#$41G" into two tokens.
TEST(Lexer, LexicalErrorsPointAtTheBadToken) {
  const std::vector<LexErrorCase> cases = {
      {"x := 'abc", leStringError, 5, 1, 6},
      {"a\n\n\nvalue := 'abc\nb'", leStringError, 13, 4, 10},
      {"a\r\n'abc\r\n'", leStringError, 3, 2, 1},
      {"x #65A", leCharError, 2, 1, 3},
      {"#1_", leCharError, 0, 1, 1},
      {"a { never\nclosed", leCommentError, 2, 1, 3},
      {"a (* never *\n) closed", leCommentError, 2, 1, 3},
      {"(*)", leCommentError, 0, 1, 1},
      {"a\n\"b\"", leSyntaxError, 2, 2, 1},
      {"x \x80", leSyntaxError, 2, 1, 3},
      {"x \xff", leSyntaxError, 2, 1, 3},
      {"x\x01", leSyntaxError, 1, 1, 2},
      {"!", leSyntaxError, 0, 1, 1},
      {"%", leSyntaxError, 0, 1, 1},
      {"&", leSyntaxError, 0, 1, 1},
      {"?", leSyntaxError, 0, 1, 1},
      {"`", leSyntaxError, 0, 1, 1},
      {"|", leSyntaxError, 0, 1, 1},
      {"}", leSyntaxError, 0, 1, 1},
      {"~", leSyntaxError, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    TPSPascalParser p;
    std::vector<TPSLexError> errors;
    std::vector<Where> at;
    // Installed before LoadText because texts such as "!" already fail on their first token. The
    // state is copied inside the callback to show what a handler can read at that moment.
    p.SetOnLexError([&](TPSPascalParser& parser, TPSLexError e) {
      errors.push_back(e);
      at.push_back({parser.TokenKind(), parser.Position(), parser.Row(), parser.Col()});
    });
    p.LoadText(c.source);
    // An error also sets the kind to tkEOF, so this loop ends at the bad token as well as at the
    // real end.
    while (p.TokenKind() != tkEOF)
      p.NextToken();
    // ASSERT rather than EXPECT, since the next lines index the first entry.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.error);
    // The parser already reports tkEOF while the callback runs, but its position, row and column
    // are those of the bad token.
    EXPECT_EQ(at[0], (Where{tkEOF, c.position, c.row, c.col}));
    EXPECT_EQ(p.TokenText(), "");
    EXPECT_EQ(p.RawToken(), "");
    // The stream stays on the bad bytes: asking again gives the same error at the same place.
    p.NextToken();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], c.error);
    // Compares kind, offset, row and column at once, so a second request may not move the parser
    // even by one byte.
    EXPECT_EQ(at[1], at[0]);
  }
}

TEST(Lexer, NulIsTheEndOfTextNotAnError) {
  TPSPascalParser p;
  int errors = 0;
  p.SetOnLexError([&](TPSPascalParser&, TPSLexError) { ++errors; });
  // The brace after the NUL would be an unclosed comment if it were read, so an error count of
  // zero proves that scanning stopped at offset 3.
  p.LoadText(std::string("{x}\0{", 5));
  EXPECT_EQ(p.TokenKind(), tkEOF);
  EXPECT_EQ(p.Position(), 3u);
  p.NextToken();
  EXPECT_EQ(p.Position(), 3u);
  EXPECT_EQ(errors, 0);
  // A comment cut by a NUL byte is never closed.
  p.LoadText(std::string("a{x\0}", 5));
  // LoadText stops on "a", so the comment is first met here. The callback is still installed after
  // the second load, and the error points to the opening brace at offset 1.
  p.NextToken();
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(p.Position(), 1u);
}

// A parser with nothing loaded already stands at tkEOF. Loading again must reset offset, row and
// column, otherwise "c" would be reported on row 2, where the first text ended.
TEST(Lexer, LoadTextRestartsFromTheBeginning) {
  TPSPascalParser p;
  EXPECT_EQ(p.TokenKind(), tkEOF);
  p.LoadText("a\nb");
  p.NextToken();
  EXPECT_EQ(p.Row(), 2u);
  p.LoadText("c");
  EXPECT_EQ(p.TokenText(), "C");
  EXPECT_EQ(p.Position(), 0u);
  EXPECT_EQ(p.Row(), 1u);
  EXPECT_EQ(p.Col(), 1u);
}

TEST(Lexer, LongInputsNeedNoRecursionOrLimits) {
  // A very long identifier and a very long comment are single tokens.
  std::string ident(1 << 20, 'a');
  // The comment holds 1048576 line breaks, so the identifier is on row 1048577. The closing brace
  // takes column 1 there, which leaves column 2 for the identifier. A lexer that recursed for each
  // skipped character would risk running out of stack here.
  std::string text = "{" + std::string(1 << 20, '\n') + "}" + ident;
  TPSPascalParser p;
  p.LoadText(text);
  EXPECT_EQ(p.TokenKind(), tkIdentifier);
  EXPECT_EQ(p.RawToken().size(), ident.size());
  EXPECT_EQ(p.Row(), (1u << 20) + 1);
  EXPECT_EQ(p.Col(), 2u);
}

}  // namespace
}  // namespace tarvo::compiler
