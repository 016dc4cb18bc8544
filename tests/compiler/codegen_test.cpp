// Golden listings: statements and expressions compile into the instruction sequences users see
// in the bytecode listing, including the aliasing and try-leaving cases.
#include <gtest/gtest.h>

#include "tests/compiler/compile_fixture.h"

namespace tarvo::compiler::testing {
namespace {

struct ListingCase {
  const char* Name;
  const char* Script;
  const char* Code;  // the instructions of procedure [Proc]
  int Proc = 0;      // the main procedure
};

// Google Test finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ListingCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const ListingCase& c, std::ostream* os) {
  *os << c.Name;
}

// The Aliasing cases run through this fixture too, and they turn on the order of writes. x := a +
// b copies a into x and then adds b. Done the same way, x := a - x would lose the old x: with a =
// 5 and x = 3 it would give 5 - 5 = 0 instead of 2. So the left operand goes to Base[1] and x is
// written last. In x := x - a * x the destination already holds the left operand, and just the
// product needs a temporary.
class Listings : public ::testing::TestWithParam<ListingCase> {};

TEST_P(Listings, MatchTheExpectedInstructions) {
  CompileResult r = CompileScript(GetParam().Script);
  ASSERT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  EXPECT_EQ(ProcCode(r.Listing, GetParam().Proc), GetParam().Code);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, Listings,
    ::testing::Values(
        ListingCase{"AddIntoVariable", "var x, a, b: Integer; begin x := a + b; end.",
                    "ASSIGN GlobalVar[0], GlobalVar[1]\n"
                    "CALC GlobalVar[0] + GlobalVar[2]\n"
                    "RET\n"},
        ListingCase{"IncrementKeepsTheShortForm", "var x: Integer; begin x := x + 1; end.",
                    "CALC GlobalVar[0] + [1]\n"
                    "RET\n"},
        ListingCase{"IfElse", "var x, a, b: Integer; begin if a > b then x := 1 else x := 2; end.",
                    "PUSHTYPE 1(U8) // 1\n"
                    "COMPARE into Base[1]: GlobalVar[1] > GlobalVar[2]\n"
                    "SETFLAG NOT Base[1]\n"
                    "POP // 0\n"
                    "FLAGGOTO currpos + 20 [55]\n"
                    "ASSIGN GlobalVar[0], [1]\n"
                    "GOTO currpos + 15 [70]\n"
                    "ASSIGN GlobalVar[0], [2]\n"
                    "RET\n"},
        ListingCase{"ForTo", "var i, j: Integer; begin for i := 1 to 3 do j := j + i; end.",
                    "ASSIGN GlobalVar[0], [1]\n"
                    "PUSHTYPE 1(U8) // 1\n"
                    "COMPARE into Base[1]: GlobalVar[0] <= [3]\n"
                    "COND_NOT_GOTO currpos + 23 Base[1] [74]\n"
                    "CALC GlobalVar[1] + GlobalVar[0]\n"
                    "INC GlobalVar[0]\n"
                    "GOTO currpos + 4294967242 [20]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{"ForToTheCounterTypesHighestValue",
                    "var b: Byte; begin for b := 254 to 255 do ; end.",
                    "ASSIGN GlobalVar[0], [254]\n"
                    "PUSHTYPE 1(U8) // 1\n"
                    "COMPARE into Base[1]: GlobalVar[0] <= [255]\n"
                    "COND_NOT_GOTO currpos + 39 Base[1] [90]\n"
                    "COMPARE into Base[1]: GlobalVar[0] = [255]\n"
                    "COND_GOTO currpos + 11 Base[1] [90]\n"
                    "INC GlobalVar[0]\n"
                    "GOTO currpos + 4294967226 [20]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{"ForDownto", "var i: Integer; begin for i := 3 downto 1 do ; end.",
                    "ASSIGN GlobalVar[0], [3]\n"
                    "PUSHTYPE 1(U8) // 1\n"
                    "COMPARE into Base[1]: GlobalVar[0] >= [1]\n"
                    "COND_NOT_GOTO currpos + 11 Base[1] [62]\n"
                    "DEC GlobalVar[0]\n"
                    "GOTO currpos + 4294967254 [20]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{"Repeat", "var i: Integer; begin repeat i := i + 1 until i >= 3; end.",
                    "PUSHTYPE 1(U8) // 1\n"
                    "CALC GlobalVar[0] + [1]\n"
                    "COMPARE into Base[1]: GlobalVar[0] >= [3]\n"
                    "COND_NOT_GOTO currpos + 4294967249 Base[1] [5]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{
            "CaseTestsLabelsInOrder",
            "var x, a: Integer; begin case x of 1: a := 1; 2..5: a := 2; else a := 3; end; end.",
            "PUSHTYPE 17(S32) // 1\n"
            "ASSIGN Base[1], GlobalVar[0]\n"
            "PUSHTYPE 1(U8) // 2\n"
            "COMPARE into Base[2]: Base[1] = [1]\n"
            "COND_NOT_GOTO currpos + 20 Base[2] [72]\n"
            "ASSIGN GlobalVar[1], [1]\n"
            "GOTO currpos + 105 [177]\n"
            "COMPARE into Base[2]: Base[1] >= [2]\n"
            "PUSHTYPE 1(U8) // 3\n"
            "COMPARE into Base[3]: Base[1] <= [5]\n"
            "CALC Base[2] AND Base[3]\n"
            "POP // 2\n"
            "COND_NOT_GOTO currpos + 20 Base[2] [162]\n"
            "ASSIGN GlobalVar[1], [2]\n"
            "GOTO currpos + 15 [177]\n"
            "ASSIGN GlobalVar[1], [3]\n"
            "POP // 1\n"
            "POP // 0\n"
            "RET\n"},
        ListingCase{
            "BreakAndContinueInsideCase",
            "var i: Integer; begin while i < 3 do begin case i of 1: break; 2: continue; end; "
            "i := i + 1; end; end.",
            "PUSHTYPE 1(U8) // 1\n"
            "COMPARE into Base[1]: GlobalVar[0] < [3]\n"
            "COND_NOT_GOTO currpos + 126 Base[1] [162]\n"
            "PUSHTYPE 17(S32) // 2\n"
            "ASSIGN Base[2], GlobalVar[0]\n"
            "PUSHTYPE 1(U8) // 3\n"
            "COMPARE into Base[3]: Base[2] = [1]\n"
            "COND_NOT_GOTO currpos + 10 Base[3] [98]\n"
            "POP2/GOTO currpos + 69 [162]\n"
            "GOTO currpos + 41 [139]\n"
            "COMPARE into Base[3]: Base[2] = [2]\n"
            "COND_NOT_GOTO currpos + 10 Base[3] [139]\n"
            "POP2/GOTO currpos + 4294967167 [5]\n"
            "GOTO currpos + 0 [139]\n"
            "POP // 2\n"
            "POP // 1\n"
            "CALC GlobalVar[0] + [1]\n"
            "GOTO currpos + 4294967139 [5]\n"
            "POP // 0\n"
            "RET\n"},
        ListingCase{"TryFinally", "var i: Integer; begin try i := 1; finally i := 2; end; end.",
                    "PUSHEXCEPTION 17 4294967295 4294967295 34\n"
                    "ASSIGN GlobalVar[0], [1]\n"
                    "POPEXCEPTION 0\n"
                    "ASSIGN GlobalVar[0], [2]\n"
                    "POPEXCEPTION 1\n"
                    "RET\n"},
        ListingCase{"TryExceptFinally",
                    "var i: Integer; begin try i := 1 except i := 2 finally i := 3 end; end.",
                    "PUSHEXCEPTION 4294967295 17 34 51\n"
                    "ASSIGN GlobalVar[0], [1]\n"
                    "POPEXCEPTION 0\n"
                    "ASSIGN GlobalVar[0], [2]\n"
                    "POPEXCEPTION 2\n"
                    "ASSIGN GlobalVar[0], [3]\n"
                    "POPEXCEPTION 3\n"
                    "RET\n"},
        ListingCase{"WithRecordAndLongDesignator",
                    "type TR = record a, b: Integer; end; var r: TR; q: array of TR; i: Integer;\n"
                    "begin with r do a := b; q[i].b := 1; end.",
                    "PUSHTYPE 18(Pointer) // 1\n"
                    "SETPOINTER Base[1]: GlobalVar[0]\n"
                    "ASSIGN Base[1].[0], Base[1].[1]\n"
                    "POP // 0\n"
                    "PUSHTYPE 18(Pointer) // 1\n"
                    "SETPOINTER Base[1]: GlobalVar[1].GlobalVar[2]\n"
                    "ASSIGN Base[1].[1], [1]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{"ArrayConstructor",
                    "type TR = record a, b: Integer; end; var r: TR; q: array of TR; begin q := "
                    "[r, r]; end.",
                    "PUSHTYPE 29(Array of Record(S32,S32)) // 1\n"
                    "PUSHTYPE 17(S32) // 2\n"
                    "ASSIGN Base[2], [2]\n"
                    "PUSHVAR Base[1] // 3\n"
                    "CALL 1\n"
                    "POP // 2\n"
                    "POP // 1\n"
                    "ASSIGN Base[1].[0], GlobalVar[0]\n"
                    "ASSIGN Base[1].[1], GlobalVar[0]\n"
                    "ASSIGN GlobalVar[1], Base[1]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{"CallsWithResultVarArgumentAndStringElements",
                    "var s: String; c: Char; i: Integer; function F(var x: String): Integer; begin "
                    "Result := 1; "
                    "end;\nbegin c := s[2]; s[1] := c; i := F(s); exit; end.",
                    "PUSHTYPE 17(S32) // 1\n"
                    "ASSIGN Base[1], [2]\n"
                    "PUSHTYPE 18(Pointer) // 2\n"
                    "SETPOINTER Base[2]: GlobalVar[0]\n"
                    "PUSHVAR GlobalVar[1] // 3\n"
                    "CALL 2\n"
                    "POP // 2\n"
                    "POP // 1\n"
                    "POP // 0\n"
                    "PUSHTYPE 18(Pointer) // 1\n"
                    "SETPOINTER Base[1]: GlobalVar[0]\n"
                    "PUSHTYPE 17(S32) // 2\n"
                    "ASSIGN Base[2], [1]\n"
                    "PUSHTYPE 5(Char) // 3\n"
                    "ASSIGN Base[3], GlobalVar[1]\n"
                    "CALL 3\n"
                    "POP // 2\n"
                    "POP // 1\n"
                    "POP // 0\n"
                    "PUSHTYPE 18(Pointer) // 1\n"
                    "SETPOINTER Base[1]: GlobalVar[0]\n"
                    "PUSHVAR GlobalVar[2] // 2\n"
                    "CALL 1\n"
                    "POP // 1\n"
                    "POP // 0\n"
                    "RET\n"
                    "RET\n"},
        ListingCase{"ResultOfAnotherTypeGoesThroughATemporary",
                    "var d: Double; begin d := Round(1.5); end.",
                    "PUSHTYPE 17(S32) // 1\n"
                    "PUSHTYPE 23(Extended) // 2\n"
                    "ASSIGN Base[2], [1.5]\n"
                    "PUSHVAR Base[1] // 3\n"
                    "CALL 1\n"
                    "POP // 2\n"
                    "POP // 1\n"
                    "ASSIGN GlobalVar[0], Base[1]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{"NilComparesAsTheEmptyString",
                    "var s: String; b: Boolean; begin b := s = nil; end.",
                    "COMPARE into GlobalVar[1]: GlobalVar[0] = ['']\n"
                    "RET\n"},
        ListingCase{"ConstantFolding",
                    "var x: Integer; d: Double; begin x := 1 / 2; x := 7 mod 3 + (2 shl 3); d := 1 "
                    "/ 2.0; end.",
                    "ASSIGN GlobalVar[0], [0]\n"
                    "ASSIGN GlobalVar[0], [17]\n"
                    "ASSIGN GlobalVar[1], [0.5]\n"
                    "RET\n"}));

// The destination read after its first write: the expression is computed in a temporary.
INSTANTIATE_TEST_SUITE_P(
    Aliasing, Listings,
    ::testing::Values(
        ListingCase{"SubtractFromOwnValue", "var x, a: Integer; begin x := a - x; end.",
                    "PUSHTYPE 17(S32) // 1\n"
                    "ASSIGN Base[1], GlobalVar[1]\n"
                    "CALC Base[1] - GlobalVar[0]\n"
                    "ASSIGN GlobalVar[0], Base[1]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{"PrependToOwnText", "var s: String; begin s := 'p' + s; end.",
                    "PUSHTYPE 9(String) // 1\n"
                    "ASSIGN Base[1], [#112]\n"
                    "CALC Base[1] + GlobalVar[0]\n"
                    "ASSIGN GlobalVar[0], Base[1]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{"NestedLeftOperand", "var x, a, b: Integer; begin x := (a - x) - b; end.",
                    "PUSHTYPE 17(S32) // 1\n"
                    "ASSIGN Base[1], GlobalVar[1]\n"
                    "CALC Base[1] - GlobalVar[0]\n"
                    "ASSIGN GlobalVar[0], Base[1]\n"
                    "POP // 0\n"
                    "CALC GlobalVar[0] - GlobalVar[2]\n"
                    "RET\n"},
        ListingCase{"DestinationFirstNeedsNoTemporary",
                    "var x, a: Integer; begin x := x - a * x; end.",
                    "PUSHTYPE 17(S32) // 1\n"
                    "ASSIGN Base[1], GlobalVar[1]\n"
                    "CALC Base[1] * GlobalVar[0]\n"
                    "CALC GlobalVar[0] - Base[1]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{"WithRecordReadUnderItsOwnName",
                    "type TR = record a: Integer; end; var r: TR; g: Integer;\n"
                    "begin with r do a := 10 - r.a; with r do a := 10 - g; end.",
                    "PUSHTYPE 18(Pointer) // 1\n"
                    "SETPOINTER Base[1]: GlobalVar[0]\n"
                    "PUSHTYPE 17(S32) // 2\n"
                    "ASSIGN Base[2], [10]\n"
                    "CALC Base[2] - GlobalVar[0].[0]\n"
                    "ASSIGN Base[1].[0], Base[2]\n"
                    "POP // 1\n"
                    "POP // 0\n"
                    "PUSHTYPE 18(Pointer) // 1\n"
                    "SETPOINTER Base[1]: GlobalVar[0]\n"
                    "ASSIGN Base[1].[0], [10]\n"
                    "CALC Base[1].[0] - GlobalVar[1]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{
            "VarParameterMayBeTheGlobal",
            "var g: Integer; procedure P(var v: Integer); begin g := 10 - v; end; begin end.",
            "PUSHTYPE 17(S32) // 1\n"
            "ASSIGN Base[1], [10]\n"
            "CALC Base[1] - Base[-1]\n"
            "ASSIGN GlobalVar[0], Base[1]\n"
            "POP // 0\n"
            "RET\n",
            1},
        ListingCase{
            "GlobalMayBeTheVarParameter",
            "var h: Integer; procedure Q(var v: Integer); begin v := 10 - h; end; begin end.",
            "PUSHTYPE 17(S32) // 1\n"
            "ASSIGN Base[1], [10]\n"
            "CALC Base[1] - GlobalVar[0]\n"
            "ASSIGN Base[-1], Base[1]\n"
            "POP // 0\n"
            "RET\n",
            1},
        ListingCase{
            "LocalIsNeverTheVarParameter",
            "procedure P(var v: Integer); var x: Integer; begin x := 10 - v; end; begin end.",
            "PUSHTYPE 17(S32) // 1\n"
            "ASSIGN Base[1], [10]\n"
            "CALC Base[1] - Base[-1]\n"
            "RET\n",
            1},
        ListingCase{"ValueParameterIsNeverTheGlobal",
                    "var g: Integer; procedure P(v: Integer); begin g := 10 - v; end; begin end.",
                    "ASSIGN GlobalVar[0], [10]\n"
                    "CALC GlobalVar[0] - Base[-1]\n"
                    "RET\n",
                    1},
        ListingCase{"VarParameterOfAnotherType",
                    "var g, h: Integer; procedure P(var s: String); begin g := 10 - h; end; begin "
                    "end.",
                    "ASSIGN GlobalVar[0], [10]\n"
                    "CALC GlobalVar[0] - GlobalVar[1]\n"
                    "RET\n",
                    1},
        ListingCase{"ArrayElementReadOnTheRight",
                    "var a: array of Integer; i: Integer; begin a[0] := i - a[1]; end.",
                    "PUSHTYPE 17(S32) // 1\n"
                    "ASSIGN Base[1], GlobalVar[1]\n"
                    "CALC Base[1] - GlobalVar[0].[1]\n"
                    "ASSIGN GlobalVar[0].[0], Base[1]\n"
                    "POP // 0\n"
                    "RET\n"}));

// break and continue leave try statements through landings after each try statement's end;
// the executor runs each finally section it leaves (see statements.cpp).
INSTANTIATE_TEST_SUITE_P(
    LeavingTry, Listings,
    ::testing::Values(
        ListingCase{"BreakThroughTwoFinallySections",
                    "var i: Integer; begin while True do try try break; finally i := 1; end; "
                    "finally i := 2; end; "
                    "end.",
                    "PUSHTYPE 1(U8) // 1\n"
                    "ASSIGN Base[1], [1]\n"
                    "COND_NOT_GOTO currpos + 102 Base[1] [129]\n"
                    "PUSHEXCEPTION 53 4294967295 4294967295 70\n"
                    "PUSHEXCEPTION 7 4294967295 4294967295 24\n"
                    "GOTO currpos + 24 [90]\n"
                    "POPEXCEPTION 0\n"
                    "ASSIGN GlobalVar[0], [1]\n"
                    "POPEXCEPTION 1\n"
                    "GOTO currpos + 5 [95]\n"
                    "GOTO currpos + 24 [119]\n"
                    "POPEXCEPTION 0\n"
                    "ASSIGN GlobalVar[0], [2]\n"
                    "POPEXCEPTION 1\n"
                    "GOTO currpos + 5 [124]\n"
                    "GOTO currpos + 5 [129]\n"
                    "GOTO currpos + 4294967172 [5]\n"
                    "POP // 0\n"
                    "RET\n"},
        ListingCase{
            "ContinueFromAnExceptSection",
            "var i: Integer; begin for i := 1 to 2 do try i := i; except continue; end; end.",
            "ASSIGN GlobalVar[0], [1]\n"
            "PUSHTYPE 1(U8) // 1\n"
            "COMPARE into Base[1]: GlobalVar[0] <= [2]\n"
            "COND_NOT_GOTO currpos + 58 Base[1] [109]\n"
            "PUSHEXCEPTION 4294967295 13 4294967295 20\n"
            "ASSIGN GlobalVar[0], GlobalVar[0]\n"
            "POPEXCEPTION 0\n"
            "GOTO currpos + 7 [93]\n"
            "POPEXCEPTION 2\n"
            "GOTO currpos + 5 [98]\n"
            "GOTO currpos + 0 [98]\n"
            "INC GlobalVar[0]\n"
            "GOTO currpos + 4294967207 [20]\n"
            "POP // 0\n"
            "RET\n"},
        ListingCase{"BreakFromTryInsideCaseInsideWith",
                    "type TR = record a: Integer; end; var r: TR; i: Integer;\nbegin while True do "
                    "with r do "
                    "case a of 1: try break; finally a := 2; end; end; end.",
                    "PUSHTYPE 1(U8) // 1\n"
                    "ASSIGN Base[1], [1]\n"
                    "COND_NOT_GOTO currpos + 141 Base[1] [168]\n"
                    "PUSHTYPE 18(Pointer) // 2\n"
                    "SETPOINTER Base[2]: GlobalVar[0]\n"
                    "PUSHTYPE 17(S32) // 3\n"
                    "ASSIGN Base[3], Base[2].[0]\n"
                    "PUSHTYPE 1(U8) // 4\n"
                    "COMPARE into Base[4]: Base[3] = [1]\n"
                    "COND_NOT_GOTO currpos + 61 Base[4] [160]\n"
                    "PUSHEXCEPTION 7 4294967295 4294967295 28\n"
                    "GOTO currpos + 28 [149]\n"
                    "POPEXCEPTION 0\n"
                    "ASSIGN Base[2].[0], [2]\n"
                    "POPEXCEPTION 1\n"
                    "GOTO currpos + 6 [155]\n"
                    "POP // 3\n"
                    "POP2/GOTO currpos + 13 [168]\n"
                    "GOTO currpos + 0 [160]\n"
                    "POP // 2\n"
                    "POP // 1\n"
                    "POP // 0\n"
                    "GOTO currpos + 4294967133 [5]\n"
                    "POP // 4294967295\n"
                    "RET\n"}));

// Stands apart from the parameterized cases because ListingCase has no field for compiler options.
// The plain suite name Listings does not clash with theirs, since those are registered with a
// prefix, as Statements/Listings.
TEST(Listings, ShortCircuitSkipsTheRightOperandWhenAsked) {
  // In both statements the destination is also the left operand, so it already holds the answer
  // when the right operand is skipped, and neither needs a first ASSIGN. The flag is added to the
  // host options, so the other settings stay as they are.
  CompileResult r =
      CompileScript("var a, b: Boolean; i: Integer; begin a := a and (i > 2); b := b or a; end.",
                    kHostOptions | icBooleanShortCircuit);
  ASSERT_TRUE(r.Ok);
  // When a is False, the first jump goes from 10 to 49. It passes over both the PUSHTYPE and the
  // POP of Base[1], so the stack has the same depth on either path. For "or" the test is reversed:
  // COND_GOTO leaves when b is already True, from 59 over the 12-byte CALC to 71. There the right
  // operand is a plain variable and takes no temporary.
  EXPECT_EQ(ProcCode(r.Listing, 0),
            "COND_NOT_GOTO currpos + 39 GlobalVar[0] [49]\n"
            "PUSHTYPE 1(U8) // 1\n"
            "COMPARE into Base[1]: GlobalVar[2] > [2]\n"
            "CALC GlobalVar[0] AND Base[1]\n"
            "POP // 0\n"
            "COND_GOTO currpos + 12 GlobalVar[1] [71]\n"
            "CALC GlobalVar[1] OR GlobalVar[0]\n"
            "RET\n");
}

// A script that must not compile, paired with the exact text of the error that stops it.
struct StatementError {
  // One mistake per script is enough, as nothing after it is reached. Some scripts therefore just
  // break off, such as the one ending in "begin until".
  const char* Script;
  // Holds the kind, the line and column, and the message, all compared as one string. Both numbers
  // start at 1, so break in "begin break; end." is at 1:7. A newline in the script starts the next
  // line: "Error 4:3" is the second x, after two blanks on the fourth line.
  std::string Message;
};

// These cases have no name, so the script itself identifies a failing one.
void PrintTo(const StatementError& c, std::ostream* os) {
  *os << c.Script;
}

// A fixture is tied to one parameter type, so these cases cannot share Listings.
class StatementMessages : public ::testing::TestWithParam<StatementError> {};

// Checks three things about a failed compile: the result flag, the last message and the empty
// listing. The scripts run with the same default options as the listing cases.
TEST_P(StatementMessages, StopAtTheFirstErrorWithItsPosition) {
  CompileResult r = CompileScript(GetParam().Script);
  EXPECT_FALSE(r.Ok);
  // Calling back() on an empty container is undefined, so the test has to stop here when there is
  // no message.
  ASSERT_FALSE(r.Messages.empty());
  // Messages before the last are not compared. The error must be the last one, which also shows
  // that the compiler did not go on and report follow-on errors.
  EXPECT_EQ(r.Messages.back(), GetParam().Message);
  EXPECT_EQ(r.Listing, "");
}

// The column tells where the compiler noticed the mistake, which may be after its cause. "x := 10
// div 0;" is reported at 1:36, the semicolon after the divisor, while the unknown myVar is
// reported at its own start, 1:28. A missing word or sign is reported at the token found in its
// place, and an unterminated string at its opening quote. What is noticed at the end of the script
// lies one past the last character: "label L; begin goto L; end." has 27 characters and gives
// 1:28. Changing a blank in a script therefore moves the expected column.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatementMessages,
    ::testing::Values(
        StatementError{"begin break; end.", "Error 1:7 Not in a loop"},
        StatementError{"begin Continue; end.", "Error 1:7 Not in a loop"},
        StatementError{"var x: Integer; begin (x + 1); end.", "Error 1:30 Internal error (20)"},
        StatementError{"procedure P; begin end; var x: Integer; begin x := P; end.",
                       "Error 1:53 No result"},
        StatementError{"var x: Integer; begin x := 10 div 0; end.", "Error 1:36 Divide by Zero"},
        StatementError{"const X = 1 mod 0;", "Error 1:18 Divide by Zero"},
        StatementError{"var x: Integer; begin x := IntToStr(1, 2); end.",
                       "Error 1:42 Invalid number of parameters"},
        StatementError{"procedure P(var a: Integer); begin end; begin P(1); end.",
                       "Error 1:49 Variable Expected"},
        StatementError{"procedure P(var a: Integer); begin end; var b: Byte; begin P(b); end.",
                       "Error 1:62 Type mismatch"},
        StatementError{"var x: Integer; begin x := myVar; end.",
                       "Error 1:28 Unknown identifier 'myVar'"},
        StatementError{"var x: Integer;\nbegin\n  x := 1\n  x := 2;\nend.",
                       "Error 4:3 Semicolon (';') expected"},
        StatementError{"var x: Integer;\nbegin\n  x := 1;\n  x := 'unterminated;\nend.",
                       "Error 4:8 String error"},
        StatementError{"begin try end; end.", "Error 1:11 Identifier expected"},
        StatementError{"var i: Integer; begin try i := 1; finally i := 2 i := 3; end; end.",
                       "Error 1:50 Semicolon (';') expected"},
        StatementError{"var i: Integer; begin i 1; end.", "Error 1:25 Assignment expected"},
        StatementError{"var i: Integer; begin if i = 1 i := 2; end.", "Error 1:32 'THEN' expected"},
        StatementError{"var i: Integer; begin while i = 1 i := 2; end.",
                       "Error 1:35 'DO' expected"},
        StatementError{"var i: Integer; begin for i := 1 until 2 do ; end.",
                       "Error 1:34 'TO' expected"},
        StatementError{"var s: String; begin for s := 1 to 2 do ; end.",
                       "Error 1:28 Type mismatch"},
        StatementError{"begin for Pi := 1 to 2 do ; end.", "Error 1:14 Variable Expected"},
        StatementError{"var i: Integer; begin case i 1: ; end; end.", "Error 1:30 'OF' expected"},
        StatementError{"var i: Integer; begin case i of 1 ; end; end.",
                       "Error 1:35 colon (':') expected"},
        StatementError{"label L; var i: Integer; begin while i < 1 do goto L; L: end.",
                       "Error 1:53 Invalid jump"},
        StatementError{"label L; begin goto M; L: end.", "Error 1:21 Unknown identifier 'M'"},
        StatementError{"label L; begin goto L; end.", "Error 1:28 Label 'L' not set"},
        StatementError{"var i: Integer; begin with i do ; end.", "Error 1:30 Class type expected"},
        StatementError{"function F: Integer; begin end; procedure P; begin Result := 1; end;",
                       "Error 1:52 Unknown identifier 'Result'"},
        StatementError{"begin Result := 1; end.", "Error 1:7 Unknown identifier 'Result'"},
        StatementError{"var i: Integer; begin i := Chr(65); end.", "Error 1:25 Type mismatch"},
        StatementError{"var c: Char; begin c := Chr('A'); end.", "Error 1:32 Type mismatch"},
        StatementError{"var i: Integer; begin i := (1; end.",
                       "Error 1:30 Closing parenthesis expected"},
        StatementError{"var i: Integer; begin i := ; end.", "Error 1:28 Syntax error"},
        StatementError{"var i: Integer; begin i := @Nope; end.",
                       "Error 1:29 Unknown identifier 'Nope'"},
        StatementError{"var i: Integer; begin i := 1 end", "Error 1:33 period ('.') expected"},
        StatementError{"var i: Integer; begin i := 1;", "Error 1:30 Unexpected end of file"},
        StatementError{"var i: Integer; begin until", "Error 1:23 Identifier expected"},
        StatementError{"var i: Integer; b: Boolean; begin b := i = nil; end.",
                       "Error 1:42 Type mismatch"},
        StatementError{"var i: Integer; begin i := Ord(nil); end.", "Error 1:35 Type mismatch"},
        StatementError{"begin case nil of 1: ; end; end.", "Error 1:12 Type mismatch"},
        StatementError{"var i: Integer; begin finally", "Error 1:23 'END' expected"}));

}  // namespace
}  // namespace tarvo::compiler::testing
