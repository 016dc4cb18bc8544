// The type system: type expressions, numbering in the order of first use, name lookup,
// assignment compatibility, operator typing and nesting limits.
#include <gtest/gtest.h>

#include "tests/compiler/compile_fixture.h"

namespace tarvo::compiler::testing {
namespace {

// The predefined types from Byte to !NotificationVariant take the first numbers.
constexpr int kFirstScriptType = 28;

// An index past the end gives an empty string, so a type that was not written shows up as a failed
// comparison instead of a read outside the vector.
std::string TypeLine(const CompileResult& r, size_t index) {
  auto lines = TypeLines(r.Listing);
  return index < lines.size() ? lines[index] : std::string();
}

// An empty main block adds no types, so the listing holds exactly the 28 predefined ones, numbers
// 0 to 27.
TEST(TypeNumbering, PredefinedTypesComeFirstInTheirOrder) {
  CompileResult r = CompileScript("begin end.");
  ASSERT_TRUE(r.Ok);
  auto lines = TypeLines(r.Listing);
  // An ASSERT, since the fixed indices up to 27 below would read past the end of a shorter list.
  // Adding or removing a predefined type means changing kFirstScriptType too.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kFirstScriptType));
  EXPECT_EQ(lines[0], "Type [0]: U8");
  EXPECT_EQ(lines[1], "Type [1]: U8 Export: BOOLEAN");
  EXPECT_EQ(lines[2], "Type [2]: U32");  // LongBool
  EXPECT_EQ(lines[5], "Type [5]: Char");
  EXPECT_EQ(lines[9], "Type [9]: String");  // AnsiString
  EXPECT_EQ(lines[17], "Type [17]: S32");   // LongInt
  EXPECT_EQ(lines[18], "Type [18]: Pointer");
  EXPECT_EQ(lines[26], "Type [26]: Variant");
  EXPECT_EQ(lines[27], "Type [27]: U32");  // the notification variant
}

// TUnused gets no line because nothing refers to it. The variable r brings in TR, but TR needs TE
// for its field, so TE becomes 28 and TR 29. The unnamed array type of d follows as 30 and reuses
// TE, which makes 31 types in total.
TEST(TypeNumbering, TypesAreNumberedWhenFirstUsedAndAfterTheTypesTheyUse) {
  CompileResult r = CompileScript(
      "type TE = (a, b, c); TUnused = record z: Integer; end; TR = record x: TE; y: String; end;\n"
      "var r: TR; d: array of TE; begin r.x := c; SetLength(d, 1); end.");
  ASSERT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  EXPECT_EQ(TypeLine(r, kFirstScriptType), "Type [28]: U8");
  EXPECT_EQ(TypeLine(r, kFirstScriptType + 1), "Type [29]: Record(U8,String)");
  EXPECT_EQ(TypeLine(r, kFirstScriptType + 2), "Type [30]: Array of U8");
  EXPECT_EQ(TypeLines(r.Listing).size(), static_cast<size_t>(kFirstScriptType + 3));
  // Field x is index 0 of the record in GlobalVar[0], and c is the third element of TE, so the
  // value assigned is its ordinal, 2.
  EXPECT_NE(r.Listing.find("ASSIGN GlobalVar[0].[0], [2]"), std::string::npos);
}

// The element count is high - low + 1: 10 - 1 + 1 = 10 for TA and 4 - 5 + 1 = 0 for TZ. A high
// bound one below the low bound is thus a legal empty array; one step further, as in array[4..2]
// among the cases below, is a type mismatch.
TEST(TypeNumbering, StaticArraysKeepCountAndLowBound) {
  CompileResult r = CompileScript(
      "type TA = array[1..10] of Integer; TZ = array[5..4] of Integer; var a: TA; z: TZ;\n"
      "begin a[3] := 1; z := z; end.");
  ASSERT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  // The type line shows the count but no low bound, so the low bound is checked through the
  // element index in the assignment.
  EXPECT_EQ(TypeLine(r, kFirstScriptType), "Type [28]: StaticArray[10] of S32");
  EXPECT_EQ(TypeLine(r, kFirstScriptType + 1), "Type [29]: StaticArray[0] of S32");
  // Element 3 of an array starting at 1 is the third element, index 2.
  EXPECT_NE(r.Listing.find("ASSIGN GlobalVar[0].[2], [1]"), std::string::npos);
}

TEST(TypeSystem, EnumerationsAndSetsHaveTheirSizes) {
  // The compiler object is kept here because the test looks into its type and constant tables
  // after the compile, not at the listing.
  TPSPascalCompiler c;
  ASSERT_TRUE(
      CompileWith(c, "type TE = (a, b, c); TS = set of TE; TB = set of Byte; begin end.").Ok);
  auto* ts = static_cast<TPSSetType*>(c.LookupType("TS"));
  auto* tb = static_cast<TPSSetType*>(c.LookupType("TB"));
  ASSERT_EQ(ts->Kind, TPSTypeKind::Set);
  // A set has one bit for each value from 0 to the highest of its element type: TE ends at 2,
  // which gives 3 bits, and Byte at 255, which gives 256.
  EXPECT_EQ(ts->BitSize(), 3u);
  EXPECT_EQ(tb->BitSize(), 256u);
  EXPECT_EQ(static_cast<TPSEnumType*>(c.LookupType("TE"))->HighValue, 2u);
  // The elements of an enumeration are declared as constants holding their ordinals, so b can be
  // looked up by name and has the value 1.
  EXPECT_EQ(c.FindConstant("b")->Value.I, 1);
}

TEST(TypeSystem, ALinkIsInterchangeableWithItsTarget) {
  CompileResult r =
      CompileScript("type T2 = Integer; var a: T2; b: Integer; begin a := b; b := a + b; end.");
  ASSERT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  // The variable declared as T2 is written with type 17, the LongInt record, so the link takes no
  // number of its own.
  EXPECT_NE(r.Listing.find("Var [0]: 17 S32"), std::string::npos);
}

struct TypeErrorCase {
  const char* Script;
  // The complete text of the last message, including its kind, row and column.
  std::string Message;  // empty: compiles
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter of
// a failing case; without it the struct would be printed as raw bytes.
void PrintTo(const TypeErrorCase& c, std::ostream* os) {
  *os << c.Script;
}

// Holds no state; it ties the parameter type to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P use.
class TypeExpressions : public ::testing::TestWithParam<TypeErrorCase> {};

TEST_P(TypeExpressions, ReadOrFailWithTheirMessage) {
  CompileResult r = CompileScript(GetParam().Script);
  if (GetParam().Message.empty()) {
    EXPECT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  } else {
    EXPECT_FALSE(r.Ok);
    // Calling back() on an empty vector is undefined, so the ASSERT leaves the test first.
    // Comparing the last message means that earlier ones, such as warnings, do not matter.
    ASSERT_FALSE(r.Messages.empty());
    EXPECT_EQ(r.Messages.back(), GetParam().Message);
  }
}

// The column tells where the compiler stood when it found the fault. An unknown name is reported
// at the name itself, column 18 for Nothing in "set of Nothing", but a known type that does not
// fit is reported at the token after it: in "set of Integer;" that is the semicolon, column 25.
// The two long arrays mark the size limit: 0..536870910 has 536870911 elements and compiles, while
// one element more, 2^29, is refused at the closing bracket, column 29.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeExpressions,
    ::testing::Values(
        TypeErrorCase{"type TS = set of Integer;", "Error 1:25 Type mismatch"},
        TypeErrorCase{"type TS = set Byte;", "Error 1:15 'OF' expected"},
        TypeErrorCase{"type TS = set of (a, b);", "Error 1:18 Identifier expected"},
        TypeErrorCase{"type TS = set of Nothing;", "Error 1:18 Unknown identifier 'Nothing'"},
        TypeErrorCase{"type TA = array[4..2] of Integer;", "Error 1:21 Type mismatch"},
        TypeErrorCase{"type TA = array[1..2, 1..2] of Integer;",
                      "Error 1:21 Closing square bracket (']') expected"},
        TypeErrorCase{"type TA = array[1 2] of Integer;", "Error 1:19 period ('.') expected"},
        TypeErrorCase{"type TA = array['a'..'b'] of Integer;", "Error 1:20 Type mismatch"},
        TypeErrorCase{"type TA = array[0..536870911] of Byte;", "Error 1:29 Type mismatch"},
        TypeErrorCase{"type TA = array[0..536870910] of Byte;", ""},
        TypeErrorCase{"type TA = array[1..2] Integer;", "Error 1:23 'OF' expected"},
        TypeErrorCase{"type TR = record a, b: Integer; c: String end;",
                      "Error 1:43 Semicolon (';') expected"},
        TypeErrorCase{"type TR = record a: Integer; a: Byte; end;",
                      "Error 1:30 Duplicate identifier 'a'"},
        TypeErrorCase{"type TR = record a Integer; end;", "Error 1:20 colon (':') expected"},
        // A record type needs a field: the executor loads none without.
        TypeErrorCase{"type TR = record end;", "Error 1:18 Identifier expected"},
        TypeErrorCase{"type TE = (a, Integer);", "Error 1:15 Duplicate identifier 'Integer'"},
        TypeErrorCase{"type TE = (a b);", "Error 1:14 Closing parenthesis expected"},
        TypeErrorCase{"type TP = procedure(x: Nothing);",
                      "Error 1:24 Unknown identifier 'Nothing'"},
        TypeErrorCase{"type TP = function(var s: String): Integer; var p: TP; begin end.", ""},
        TypeErrorCase{"type T = 5;", "Error 1:10 Identifier expected"},
        TypeErrorCase{"type I = interface(IUnknown) ['{00000000-0000-0000-C000-000000000046}'] "
                      "procedure Go; end;",
                      ""},
        TypeErrorCase{"type I = interface(Integer) ['x'] end;", "Error 1:27 Type mismatch"},
        TypeErrorCase{"type I = interface(IUnknown) 'x' end;",
                      "Error 1:30 Opening square brackets ('[') expected"},
        TypeErrorCase{"type I = interface(Nope) ['x'] end;", "Error 1:20 Unknown type 'Nope'"}));

struct Assignment {
  // A type expression, not just a name: it is pasted into a variable declaration, so "array of
  // Integer" works as well.
  const char* Target;
  const char* Source;
  bool Compatible;
};

void PrintTo(const Assignment& c, std::ostream* os) {
  *os << c.Target << " := " << c.Source;
}

class Compatibility : public ::testing::TestWithParam<Assignment> {};

TEST_P(Compatibility, FollowsTheAssignmentRules) {
  std::string script =
      std::string(
          "type TE = (e1, e2); TF = (f1); TR = record a: Integer; end; TR2 = record a: Integer; "
          "end; TS = set of TE; TS2 = set of Byte;\nvar t: ") +
      GetParam().Target + "; s: " + GetParam().Source + "; begin t := s; end.";
  CompileResult r = CompileScript(script);
  EXPECT_EQ(r.Ok, GetParam().Compatible) << ::testing::PrintToString(r.Messages);
  if (!GetParam().Compatible) {
    // Reported at the assignment operator.
    size_t line2 = script.find('\n') + 1;
    std::string col = std::to_string(script.find(":=", line2) - line2 + 1);
    EXPECT_EQ(r.Messages.back(), "Error 2:" + col + " Type mismatch");
  }
}

// The rules are not symmetric: String takes Char and Double takes Integer, but not the other way
// round. Integer types mix even when the target is narrower, as Byte := Int64 shows. Two different
// enumerations are compatible (TE := TF), while an enumeration and Integer are not in either
// direction. Dynamic arrays follow their elements: array of Integer takes array of Byte but not
// array of String.
INSTANTIATE_TEST_SUITE_P(
    Rules, Compatibility,
    ::testing::Values(Assignment{"Integer", "Byte", true}, Assignment{"Byte", "Int64", true},
                      Assignment{"Double", "Integer", true}, Assignment{"Integer", "Double", false},
                      Assignment{"String", "Char", true}, Assignment{"String", "WideString", true},
                      Assignment{"Char", "String", false}, Assignment{"String", "Integer", false},
                      Assignment{"WideString", "String", true},
                      Assignment{"Char", "WideChar", true},
                      Assignment{"Integer", "UnicodeString", true},
                      Assignment{"TE", "Integer", false}, Assignment{"TE", "TF", true},
                      Assignment{"Integer", "TE", false}, Assignment{"TR", "TR", true},
                      Assignment{"TR", "TR2", false}, Assignment{"TS", "TS2", true},
                      Assignment{"Variant", "TR", true}, Assignment{"Integer", "Variant", true},
                      Assignment{"array of Integer", "array of Byte", true},
                      Assignment{"array of Integer", "array of String", false},
                      Assignment{"Boolean", "Integer", false}));

struct OperatorCase {
  // Stands between "var " and a semicolon, so groups of variables are separated by semicolons but
  // the last one has none.
  const char* Declarations;
  const char* Statement;
  std::string Message;  // empty: compiles
};

void PrintTo(const OperatorCase& c, std::ostream* os) {
  *os << c.Statement;
}

class OperatorTyping : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(OperatorTyping, TypesOrRejectsTheOperation) {
  std::string script = std::string("type TE = (e1, e2); TS = set of TE;\nvar ") +
                       GetParam().Declarations + ";\nbegin " + GetParam().Statement + " end.";
  CompileResult r = CompileScript(script);
  if (GetParam().Message.empty()) {
    EXPECT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  } else {
    ASSERT_FALSE(r.Messages.empty());
    EXPECT_EQ(r.Messages.back(), GetParam().Message);
  }
}

// A binary operator that does not fit is reported at the operator, column 14 in these cases, and
// unary minus likewise at column 12. An if condition that is not Boolean is reported at its first
// token, column 10. Enumerations can be tested for equality but not for order, and "and" refuses a
// mix of Boolean and Integer.
INSTANTIATE_TEST_SUITE_P(
    Rules, OperatorTyping,
    ::testing::Values(
        OperatorCase{"s: String; i: Integer", "s := s + i;", "Error 3:14 Type mismatch"},
        OperatorCase{"s: String; c: Char", "s := c + c + s;", ""},
        OperatorCase{"d: Double; i: Integer", "d := i + d; d := i / i;", ""},
        OperatorCase{"d: Double; i: Integer", "i := i mod d;", "Error 3:14 Type mismatch"},
        OperatorCase{"a, b: Boolean; i: Integer", "a := a and b; i := i xor i;", ""},
        OperatorCase{"a: Boolean; i: Integer", "a := a and i;", "Error 3:14 Type mismatch"},
        OperatorCase{"x, y: TE; b: Boolean", "b := x = y; b := x <> y;", ""},
        OperatorCase{"x, y: TE; b: Boolean", "b := x < y;", "Error 3:14 Type mismatch"},
        OperatorCase{"a, b: TS; b2: Boolean", "a := a + b; a := a - b; a := a * b; b2 := a <= b;",
                     ""},
        OperatorCase{"x: TE; a: TS; b: Boolean", "b := x in a;", ""},
        OperatorCase{"i: Integer; a: TS; b: Boolean", "b := i in a;", "Error 3:14 Type mismatch"},
        OperatorCase{"v: Variant; s: String", "v := v + s; v := v * 2;", ""},
        OperatorCase{"i: Integer", "if i then ;", "Error 3:10 Type mismatch"},
        OperatorCase{"b: Boolean", "b := not b; b := -1 < 0;", ""},
        OperatorCase{"s: String", "s := -s;", "Error 3:12 Type mismatch"}));

// The sum is calculated in the type of b: the temporary Base[1] is pushed as type 0 (U8), not as
// the S32 of i, and reaches i in a separate assignment. The order of the operands therefore
// decides the type of the result. This plain TEST can share the name OperatorTyping because the
// parameterised tests are registered under the prefix Rules/.
TEST(OperatorTyping, AnIntegerResultTakesTheLeftOperandsType) {
  CompileResult r = CompileScript("var b: Byte; i: Integer; begin i := b + 300; end.");
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(ProcCode(r.Listing, 0),
            "PUSHTYPE 0(U8) // 1\n"
            "ASSIGN Base[1], GlobalVar[0]\n"
            "CALC Base[1] + [300]\n"
            "ASSIGN GlobalVar[1], Base[1]\n"
            "POP // 0\n"
            "RET\n");
}

// A constant that leaves the result to x is called not needed; one that settles the result, as in
// "False and x" or "x or True", is reported with the value it forces. Both are warnings, so the
// compile still succeeds.
TEST(OperatorTyping, ConstantBooleanOperandsGiveWarnings) {
  struct Case {
    const char* Condition;
    std::string Warning;
  };
  for (const Case& c : {Case{"True and x", "\"True and\" is not needed"},
                        Case{"x and True", "\"and True\" is not needed"},
                        Case{"False or x", "\"False or\" is not needed"},
                        Case{"x or False", "\"or False\" is not needed"},
                        Case{"False and x", "Calculation always evaluates to False"},
                        Case{"x or True", "Calculation always evaluates to True"}}) {
    std::string script = std::string("var x: Boolean; begin if ") + c.Condition + " then ; end.";
    CompileResult r = CompileScript(script);
    EXPECT_TRUE(r.Ok);
    // Reported at the constant operand.
    std::string_view cond(c.Condition);
    // The constant is the last word if the condition starts with x, otherwise the first. The
    // condition begins at offset 25, so the constant is at column 26 in "True and x" and at column
    // 32 in "x and True". Searching the whole script works because neither True nor False occurs
    // before the condition.
    size_t constant = script.find(cond.substr(0, 1) == "x" ? cond.substr(cond.rfind(' ') + 1)
                                                           : cond.substr(0, cond.find(' ')));
    std::string expected = "Warning 1:" + std::to_string(constant + 1) + " " + c.Warning;
    // Comparing the whole vector also proves that the warning comes once and that nothing else is
    // reported.
    EXPECT_EQ(r.Messages, std::vector<std::string>{expected}) << c.Condition;
  }
}

TEST(NameLookup, DuplicateNamesResolveByTheirRules) {
  TPSPascalCompiler c;
  c.OnUses = [](TPSPascalCompiler& comp, const std::string& name) {
    // The declarations are tied to the SYSTEM unit. Another unit name is accepted without adding
    // anything, since a second run would add more duplicates and shift the numbers checked below.
    if (name != "SYSTEM") return true;
    comp.DeclareType("TX", TPSBaseType::U8);
    comp.DeclareType("TX", TPSBaseType::U16);
    comp.DeclareConstant("C", "Integer")->SetInt(1);
    comp.DeclareConstant("C", "Integer")->SetInt(2);
    comp.DeclareFunction("function F: Byte;");
    comp.DeclareFunction("function F: String;");
    // G is declared before the script's own variables and takes number 0, so v, i and s are 1, 2
    // and 3 in the listing.
    comp.DeclareVariable("G", comp.LookupType("Byte"));
    // The host's own lookup finds the newest TX, unlike a type name in the script.
    EXPECT_EQ(comp.LookupType("TX")->BaseType, TPSBaseType::U16);
    return true;
  };
  CompileResult r = CompileWith(c,
                                "const K = C; var v: TX; i: Integer; s: String;\n"
                                "begin v := 0; i := C; i := K; s := F; G := 1; end.");
  ASSERT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  // The script's type name finds the oldest TX (U8); an expression the oldest C, a constant
  // expression the newest; a call the newest F (a String function, so no temporary).
  EXPECT_NE(r.Listing.find("Var [1]: 28 U8"), std::string::npos) << r.Listing;
  std::string code = ProcCode(r.Listing, 0);
  // The value 1 comes from i := C and the 2 from i := K, because K was given its value in a
  // constant expression.
  EXPECT_NE(code.find("ASSIGN GlobalVar[2], [1]\nASSIGN GlobalVar[2], [2]\n"), std::string::npos)
      << code;
  // Procedure 0 is the main block, so CALL 1 is the one F in use, and s itself is pushed to
  // receive the result.
  EXPECT_NE(code.find("PUSHVAR GlobalVar[3] // 1\nCALL 1\n"), std::string::npos) << code;
}

// A script function cannot take a name the host has declared, so the first script fails. Under a
// new name it compiles and becomes procedure 1, after the main block.
TEST(NameLookup, ScriptProceduresHideHostProcedures) {
  CompileResult r = CompileScript(
      "function Pi: Integer; begin Result := 3; end; var i: Integer; begin i := Pi; end.");
  EXPECT_FALSE(r.Ok);  // Pi is already declared by the host
  r = CompileScript(
      "function MyPi: Integer; begin Result := 3; end; var i: Integer; begin i := MyPi; end.");
  ASSERT_TRUE(r.Ok);
  EXPECT_NE(ProcCode(r.Listing, 0).find("CALL 1"), std::string::npos);
}

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

// The scripts nest different constructs: parentheses and signs in constants, array types, then
// parentheses, blocks, if statements and "not" in the main block, so the limit is tested on each
// of these paths. Depth 300 is under the limit of 400 and compiles; 100000 is far above it and
// must end in a message, not in a stack overflow.
TEST(NestingLimits, DeepNestingEndsWithAMessage) {
  const std::string tooDeep = "Nesting too deep (more than 400 levels)";
  struct Case {
    std::string Script;
    bool Ok;
  };
  for (int depth : {300, 100000}) {
    bool ok = depth == 300;
    std::vector<Case> cases = {
        {"const X = " + Repeat("(", depth) + "1" + Repeat(")", depth) + ";", ok},
        {"const X = " + Repeat("-", depth) + "1;", ok},
        {"type T = " + Repeat("array of ", depth) + "Integer;", ok},
        {"var x: Integer; begin x := " + Repeat("(", depth) + "1" + Repeat(")", depth) + "; end.",
         ok},
        {"var x: Integer; begin " + Repeat("begin ", depth) + Repeat("end; ", depth) + "end.", ok},
        {"var x: Boolean; begin " + Repeat("if x then ", depth) + "x := x; end.", ok},
        {"var x: Integer; begin x := " + Repeat("not ", depth) + "x; end.", ok}};
    for (const Case& c : cases) {
      CompileResult r = CompileScript(c.Script);
      // Shows the start of the script alone, as one with 100000 levels is more than 100000
      // characters long.
      EXPECT_EQ(r.Ok, c.Ok) << depth << ": " << c.Script.substr(0, 40);
      if (!c.Ok) {
        // Exactly one message: the failure must not set off further errors at the outer levels.
        // The text is then searched for, not compared, because a position stands before it.
        ASSERT_EQ(r.Messages.size(), 1u);
        EXPECT_NE(r.Messages[0].find(tooDeep), std::string::npos) << r.Messages[0];
      }
    }
  }
}

}  // namespace
}  // namespace tarvo::compiler::testing
