// Tests of the compiler messages: every wording, both text forms and the position setters.
#include "engine/compiler/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvo::compiler {
namespace {

// A message of class [cls] ('E' error, 'H' hint, 'W' warning) and kind [kind], parameter "P".
std::unique_ptr<TPSPascalCompilerMessage> Make(char cls, int kind) {
  // Table rows may pass numbers beyond the named kinds, such as 42 or 255, so the number is cast
  // to the enum instead of being looked up by name. It passes through uint8_t first, so a row
  // above 255 would wrap and check another kind: 256 would become 0.
  auto k = static_cast<uint8_t>(kind);
  switch (cls) {
    case 'E':
      return std::make_unique<TPSPascalCompilerError>(TPSPascalCompilerErrorType(k), "", "P");
    case 'H':
      return std::make_unique<TPSPascalCompilerHint>(TPSPascalCompilerHintType(k), "", "P");
    // Any letter other than 'E' and 'H' ends up here, so a mistyped class letter in a table row
    // builds a warning instead of failing.
    default:
      return std::make_unique<TPSPascalCompilerWarning>(TPSPascalCompilerWarningType(k), "", "P");
  }
}

struct WordingCase {
  char cls;
  int kind;
  std::string shortText;
};

TEST(CompilerMessages, EveryWording) {
  // Make passes "P" for every row, so a 'P' in the expected text shows that the wording inserts
  // its parameter, and a row without it shows that the parameter is ignored. The last rows of each
  // class, E 42 and 255, H 3 and W 4, hold the fallback text for numbers without a wording. The
  // comparison is exact, so a changed capital or blank in a message fails its row.
  const std::vector<WordingCase> cases = {
      {'E', 0, "Unknown identifier 'P'"},
      {'E', 1, "Identifier expected"},
      {'E', 2, "Comment error"},
      {'E', 3, "String error"},
      {'E', 4, "Char error"},
      {'E', 5, "Syntax error"},
      {'E', 6, "Unexpected end of file"},
      {'E', 7, "Semicolon (';') expected"},
      {'E', 8, "'BEGIN' expected"},
      {'E', 9, "period ('.') expected"},
      {'E', 10, "Duplicate identifier 'P'"},
      {'E', 11, "colon (':') expected"},
      {'E', 12, "Unknown type 'P'"},
      {'E', 13, "Closing parenthesis expected"},
      {'E', 14, "Type mismatch"},
      {'E', 15, "Internal error (P)"},
      {'E', 16, "Assignment expected"},
      {'E', 17, "'THEN' expected"},
      {'E', 18, "'DO' expected"},
      {'E', 19, "No result"},
      {'E', 20, "opening parenthesis ('(')expected"},
      {'E', 21, "comma (',') expected"},
      {'E', 22, "'TO' expected"},
      {'E', 23, "is ('=') expected"},
      {'E', 24, "'OF' expected"},
      {'E', 25, "Closing square bracket (']') expected"},
      {'E', 26, "Variable Expected"},
      {'E', 27, "String Expected"},
      {'E', 28, "'END' expected"},
      {'E', 29, "Label 'P' not set"},
      {'E', 30, "Not in a loop"},
      {'E', 31, "Invalid jump"},
      {'E', 32, "Opening square brackets ('[') expected"},
      {'E', 33, "Write-only property"},
      {'E', 34, "Read-only property"},
      {'E', 35, "Class type expected"},
      {'E', 36, "P"},
      {'E', 37, "Divide by Zero"},
      {'E', 38, "Math Error"},
      {'E', 39, "Unsatisfied Forward P"},
      {'E', 40, "Forward Parameter Mismatch"},
      {'E', 41, "Invalid number of parameters"},
      {'E', 42, "Unknown error"},
      {'E', 255, "Unknown error"},
      {'H', 0, "Variable 'P' never used"},
      {'H', 1, "Function 'P' never used"},
      {'H', 2, "P"},
      {'H', 3, "Unknown hint"},
      {'W', 0, "Calculation always evaluates to P"},
      {'W', 1, "P is not needed"},
      {'W', 2, "Abstract Class Construction"},
      {'W', 3, "P"},
      {'W', 4, "Unknown warning"},
  };
  for (const auto& c : cases) {
    auto m = Make(c.cls, c.kind);
    EXPECT_EQ(m->ShortText(), c.shortText) << c.cls << c.kind;
    // The chained choice follows Make: what is neither 'E' nor 'H' must call itself a warning.
    EXPECT_EQ(m->KindText(), c.cls == 'E' ? "Error" : c.cls == 'H' ? "Hint" : "Warning");
  }
}

TEST(CompilerMessages, FullTextForms) {
  TPSPascalCompilerError error(ecSemicolonExpected, "", "");
  // The arguments are offset, row and column. The offset 140 is not part of the full text, which
  // shows just 12:5.
  error.SetCustomPos(140, 12, 5);
  EXPECT_EQ(error.FullText(), "[Error] (12:5): Semicolon (';') expected");
  // With an empty module name the text goes straight from the kind to the bracket. Setting the
  // name later changes the next FullText, so the text is not fixed when the message is built.
  error.SetModuleName("inc.tarvo");
  EXPECT_EQ(error.FullText(), "[Error] inc.tarvo(12:5): Semicolon (';') expected");

  TPSPascalCompilerHint hint(ehVariableNotUsed, "", "RESULT");
  hint.SetCustomPos(0, 1, 1);
  EXPECT_EQ(hint.FullText(), "[Hint] (1:1): Variable 'RESULT' never used");

  TPSPascalCompilerWarning warning(ewCalculationAlwaysEvaluatesTo, "m", "True");
  // 4294967295 is the largest 32-bit unsigned value. Printing the row through a signed type of
  // that width would give -1 here.
  warning.SetCustomPos(7, 4294967295u, 3);
  EXPECT_EQ(warning.FullText(), "[Warning] m(4294967295:3): Calculation always evaluates to True");
}

TEST(CompilerMessages, ParameterIsInsertedVerbatim) {
  // Format characters inside the parameter are text, never expanded again.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%s", "Unknown identifier '%s'"},
      {"%d%%", "Unknown identifier '%d%%'"},
      {"", "Unknown identifier ''"},
      {std::string("a\0b", 3), std::string("Unknown identifier 'a\0b'", 24)},
  };
  // The row with the zero byte gives explicit lengths, 3 for the parameter and 24 for the text (19
  // characters of wording with its blank, two quotes and the 3 bytes). Without them the strings
  // would end at the zero byte and the row would prove nothing.
  for (const auto& [param, text] : cases)
    EXPECT_EQ(TPSPascalCompilerError(ecUnknownIdentifier, "", param).ShortText(), text);
  // A custom error consists of its parameter alone, so this checks the same rule where no fixed
  // wording surrounds the text.
  EXPECT_EQ(TPSPascalCompilerError(ecCustomError, "", "100%s done").ShortText(), "100%s done");
}

TEST(CompilerMessages, ParserPositionIsTheCurrentToken) {
  TPSPascalParser parser;
  // Offsets: "begin" takes 0 to 4, the line break 5 and 6, two blanks 7 and 8, so x stands at 9,
  // which is row 2, column 3. LoadText already stands on "begin", hence the single NextToken.
  parser.LoadText("begin\r\n  x := 'open");
  parser.NextToken();  // x
  TPSPascalCompilerError e(ecUnknownIdentifier, "", parser.RawToken());
  e.SetParserPos(parser);
  EXPECT_EQ(e.Position(), 9u);
  EXPECT_EQ(e.FullText(), "[Error] (2:3): Unknown identifier 'x'");

  // A lexical error leaves the parser at the bad token, so the message points at it.
  std::vector<std::unique_ptr<TPSPascalCompilerMessage>> recorded;
  // The position has to be taken inside the callback, while the parser still stands on the bad
  // token; the loop below moves on to the end of the text. The open quote is at offset 14 and row
  // 2 starts at 7, which gives column 8.
  parser.SetOnLexError([&recorded](TPSPascalParser& p, TPSLexError le) {
    recorded.push_back(std::make_unique<TPSPascalCompilerError>(ErrorTypeOfLexError(le), "", ""));
    recorded.back()->SetParserPos(p);
  });
  while (parser.TokenKind() != tkEOF)
    parser.NextToken();
  // Exactly one record shows that the unclosed string is reported once on the way to the end. The
  // check is an ASSERT because the next line reads element 0.
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0]->FullText(), "[Error] (2:8): String error");
}

TEST(CompilerMessages, LexicalErrorsMapToTheirErrors) {
  EXPECT_EQ(ErrorTypeOfLexError(leCommentError), ecCommentError);
  EXPECT_EQ(ErrorTypeOfLexError(leStringError), ecStringError);
  EXPECT_EQ(ErrorTypeOfLexError(leCharError), ecCharError);
  EXPECT_EQ(ErrorTypeOfLexError(leSyntaxError), ecSyntaxError);
  // Numbers cast without a name, here 0 and 9, are expected to give the syntax error too, so the
  // mapping has a result for them.
  EXPECT_EQ(ErrorTypeOfLexError(static_cast<TPSLexError>(0)), ecSyntaxError);
  EXPECT_EQ(ErrorTypeOfLexError(static_cast<TPSLexError>(9)), ecSyntaxError);
}

TEST(CompilerMessages, ListKeepsTheRecordingOrder) {
  TPSPascalCompilerMessages list;
  list.Add(std::make_unique<TPSPascalCompilerHint>(ehVariableNotUsed, "", "A"));
  // Add returns a reference to the message held by the list. The position is set through it after
  // the list has taken the pointer, and At(1) below must show that change.
  auto& added = list.Add(std::make_unique<TPSPascalCompilerError>(ecTypeMismatch, "", ""));
  added.SetCustomPos(3, 2, 1);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0).ShortText(), "Variable 'A' never used");
  EXPECT_EQ(list.At(1).FullText(), "[Error] (2:1): Type mismatch");
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
}  // namespace tarvo::compiler
