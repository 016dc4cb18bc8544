// TParser: the token kinds over a small text, string and number forms, lines, the error
// messages and binary blocks.
#include "engine/classlib/parser.h"

#include <gtest/gtest.h>

#include "engine/classlib/streams.h"

namespace tarvo::classlib {
namespace {

// A copy of what the parser reports about one token, taken because the parser moves on.
struct Token {
  char Kind;
  std::string Text;
  int32_t Line;
};

std::vector<Token> Tokens(std::string_view text) {
  TStringStream s(text);
  TParser p(s);
  std::vector<Token> out;
  // The parser has read its first token when the constructor returns, so the loop records before
  // it advances. Calling NextToken first would lose that token.
  for (; p.Token() != toEOF; p.NextToken())
    out.push_back({p.Token(), p.TokenString(), p.SourceLine()});
  return out;
}

TEST(Parser, SplitsATextIntoTokens) {
  const auto tokens = Tokens(
      "object Form1: TForm\n"
      "  Caption = 'It''s '#65#$42'!'\n"
      "  Left = -12 Top = $1F\n"
      "  Scale = 2.5e3 Ratio = 0.25\n"
      "end");
  // Quoted parts and character codes that touch form one string: It's and a blank, then #65 for A,
  // #$42 for B, and the closing mark. The minus sign belongs to the number, and numbers keep their
  // spelling, so $1F stays as written.
  const std::vector<Token> expected = {
      {toSymbol, "object", 1},   {toSymbol, "Form1", 1},   {':', ":", 1},
      {toSymbol, "TForm", 1},    {toSymbol, "Caption", 2}, {'=', "=", 2},
      {toString, "It's AB!", 2}, {toSymbol, "Left", 3},    {'=', "=", 3},
      {toInteger, "-12", 3},     {toSymbol, "Top", 3},     {'=', "=", 3},
      {toInteger, "$1F", 3},     {toSymbol, "Scale", 4},   {'=', "=", 4},
      {toFloat, "2.5e3", 4},     {toSymbol, "Ratio", 4},   {'=', "=", 4},
      {toFloat, "0.25", 4},      {toSymbol, "end", 5},
  };
  // Stops the test when the counts differ, because the loop below uses one index for both lists.
  ASSERT_EQ(tokens.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(tokens[i].Kind, expected[i].Kind) << i;
    EXPECT_EQ(tokens[i].Text, expected[i].Text) << i;
    EXPECT_EQ(tokens[i].Line, expected[i].Line) << i;
  }
}

TEST(Parser, ReadsNumbersAsTheirValues) {
  TStringStream s("$1F -12 2.5e3 1e400 99999999999");
  TParser p(s);
  EXPECT_EQ(p.TokenInt(), 31);
  p.NextToken();
  EXPECT_EQ(p.TokenInt(), -12);
  p.NextToken();
  EXPECT_DOUBLE_EQ(static_cast<double>(p.TokenFloat()), 2500.0);
  p.NextToken();
  // 1e400 is beyond the range of a double, so just its kind is checked. Reading past it must not
  // raise.
  EXPECT_EQ(p.Token(), toFloat);
  p.NextToken();
  EXPECT_THROW(p.TokenInt(), EParserError);  // beyond 32 bits
}

TEST(Parser, ErrorsNameTheLine) {
  struct Case {
    std::string text;
    char expected;
    std::string message;
  };
  const Case cases[] = {
      {"\n\n42", toSymbol, "Identifier expected on line 3"},
      {"name", toString, "String expected on line 1"},
      {"'x'", toInteger, "Number expected on line 1"},
      {"a", '=', "'=' expected on line 1"},
  };
  for (const Case& c : cases) {
    TStringStream s(c.text);
    TParser p(s);
    try {
      p.CheckToken(c.expected);
      ADD_FAILURE() << c.text;
    } catch (const EParserError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  TStringStream s("\n'open");
  try {
    // The string opens the second line and has no closing quote. As the constructor reads the
    // first token, the exception comes from here, without any NextToken.
    TParser p(s);
    ADD_FAILURE() << "read an open string";
  } catch (const EParserError& e) {
    EXPECT_STREQ(e.what(), "Invalid string constant on line 2");
  }
}

TEST(Parser, SymbolsComponentNamesAndPositions) {
  TStringStream s("xx Form1.Button1.Caption = 1");
  // The parser starts at the stream's current position, which skips "xx ", and its own positions
  // still count from the start of the stream.
  s.SetPosition(3);
  TParser p(s);
  EXPECT_EQ(p.SourcePos(), 3);
  EXPECT_TRUE(p.TokenSymbolIs("FORM1"));
  EXPECT_NO_THROW(p.CheckTokenSymbol("form1"));
  EXPECT_THROW(p.CheckTokenSymbol("Form2"), EParserError);
  // Joins the names and dots that follow the current symbol into one token, so the next one is the
  // equals sign.
  EXPECT_EQ(p.TokenComponentIdent(), "Form1.Button1.Caption");
  EXPECT_EQ(p.NextToken(), '=');
  // The dotted name has 21 characters and a blank follows, so the equals sign lies 22 past the
  // start at 3.
  EXPECT_EQ(p.SourcePos(), 3 + 22);
}

TEST(Parser, HexToBinaryCopiesTheBlock) {
  TStringStream s("Data = { 0A1b\n FF } after");
  TParser p(s);
  // The current token is Data; two steps lead over the equals sign to the brace at which
  // HexToBinary has to start.
  p.NextToken();
  p.NextToken();
  p.CheckToken('{');
  TMemoryStream out;
  // Takes digit pairs in either case and passes over blanks and line breaks between them: 0A, 1b
  // and FF make three bytes.
  p.HexToBinary(out);
  EXPECT_EQ(out.Size(), 3);
  EXPECT_EQ(std::string(out.Memory(), 3), "\x0A\x1B\xFF");
  // The closing brace has been consumed and the token behind it is current, with the line break
  // inside the block counted in SourceLine.
  EXPECT_TRUE(p.TokenSymbolIs("after"));
  EXPECT_EQ(p.SourceLine(), 2);

  TStringStream bad("{ 0G }");
  TParser q(bad);
  // G is no hexadecimal digit, so the pair 0G raises instead of ending the block early.
  EXPECT_THROW(q.HexToBinary(out), EParserError);
}

TEST(Parser, ErrorAndErrorStrRaise) {
  TStringStream s("x");
  TParser p(s);
  EXPECT_THROW(p.Error(5), EParserError);
  try {
    p.ErrorStr("Bad value");
  } catch (const EParserError& e) {
    EXPECT_STREQ(e.what(), "Bad value on line 1");
  }
}

}  // namespace
}  // namespace tarvo::classlib
