// Top-level reading and declarations: headers, sections, procedures, options and their
// messages with positions.
#include <gtest/gtest.h>

#include "tests/compiler/compile_fixture.h"

namespace tarvo::compiler::testing {
namespace {

// Compiles short scripts and checks success, the exact messages and, in some tests, the listing.
// The table rows share one parameterised test, which gives each script a fresh compiler and the
// row's own options. The later tests own their compiler, because hooks have to be installed before
// Compile runs; they then check what a hook was given and how its answer changes the result.
// Locals captured by reference carry those values out of the hooks.
struct MessageCase {
  const char* Script;
  uint8_t Options;
  bool Ok;
  std::vector<std::string> Messages;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MessageCase. A failing row is then shown by its script instead of a dump of its bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.Script;
}

class DeclarationMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(DeclarationMessages, GivesTheMessagesAtTheirPositions) {
  const MessageCase& c = GetParam();
  CompileResult r = CompileScript(c.Script, c.Options);
  EXPECT_EQ(r.Ok, c.Ok);
  // The whole list is compared, so an unexpected extra hint fails a row just as a wrong error
  // does.
  EXPECT_EQ(r.Messages, c.Messages);
  // A container comes back exactly when compilation succeeds. Hints do not hold it back, so a row
  // can expect both true and a message.
  EXPECT_EQ(r.Ok, !r.Container.empty());
}

// With no option set, a script needs a main block closed by a period, and a unit header is not
// accepted.
constexpr uint8_t kNone = 0;

// Several scripts appear twice with different options to show what each option permits. "procedure
// P; begin end;" is 23 characters long, so without icAllowNoEnd the error lands at 1:24, one past
// the text. Text after the final period is ignored. "uses System" is a duplicate because that name
// is already taken before the script's own uses clause is read.
INSTANTIATE_TEST_SUITE_P(
    TopLevel, DeclarationMessages,
    ::testing::Values(
        MessageCase{"procedure P; begin end;", icAllowNoEnd, true, {}},
        MessageCase{"procedure P; begin end;", kNone, false, {"Error 1:24 Unexpected end of file"}},
        MessageCase{"", kNone, false, {"Error 1:1 Unexpected end of file"}},
        MessageCase{
            "var x: Integer;\nend.", icAllowNoBegin, true, {"Hint 1:5 Variable 'X' never used"}},
        MessageCase{"var x: Integer;\nend.", kNone, false, {"Error 2:1 'BEGIN' expected"}},
        MessageCase{"unit U; interface procedure P; implementation procedure P; begin end; end.",
                    icAllowUnit,
                    true,
                    {}},
        MessageCase{"unit U; interface procedure P; implementation end.",
                    icAllowUnit,
                    false,
                    {"Error 1:29 Unsatisfied Forward P"}},
        MessageCase{"unit U;", kNone, false, {"Error 1:1 'BEGIN' expected"}},
        MessageCase{"program X begin end.", kNone, false, {"Error 1:11 Semicolon (';') expected"}},
        MessageCase{"program X; begin end. anything after the period", kNone, true, {}},
        MessageCase{"begin end", kNone, false, {"Error 1:10 period ('.') expected"}},
        MessageCase{"uses A, A;", kHostOptions, false, {"Error 1:9 Duplicate identifier 'A'"}},
        MessageCase{
            "uses System;", kHostOptions, false, {"Error 1:6 Duplicate identifier 'SYSTEM'"}},
        MessageCase{"uses A B;", kHostOptions, false, {"Error 1:8 Semicolon (';') expected"}},
        MessageCase{"x", kHostOptions, false, {"Error 1:1 'BEGIN' expected"}}));

// The column is that of the token that could not be accepted: in "const X = 1 + ;" it is 15, the
// semicolon standing where an operand is needed. Spelling in messages differs by path: a repeated
// variable is quoted as written ('a'), while a procedure that clashes with a variable is quoted in
// upper case ('A'). A failing row expects one error and no unused-variable hint beside it.
INSTANTIATE_TEST_SUITE_P(
    Sections, DeclarationMessages,
    ::testing::Values(
        MessageCase{"const X: Integer = 1;", kHostOptions, false, {"Error 1:8 is ('=') expected"}},
        MessageCase{
            "const X = 1; X = 2;", kHostOptions, false, {"Error 1:14 Duplicate identifier 'X'"}},
        MessageCase{"const X = 1 + ;", kHostOptions, false, {"Error 1:15 Syntax error"}},
        MessageCase{"const X = Y;", kHostOptions, false, {"Error 1:11 Unknown identifier 'Y'"}},
        MessageCase{
            "const X = (1;", kHostOptions, false, {"Error 1:13 Closing parenthesis expected"}},
        MessageCase{"var Result: Integer;",
                    kHostOptions,
                    false,
                    {"Error 1:5 Duplicate identifier 'Result'"}},
        MessageCase{
            "var a, b, a: Integer;", kHostOptions, false, {"Error 1:11 Duplicate identifier 'a'"}},
        MessageCase{"var a, : Integer;", kHostOptions, false, {"Error 1:8 Identifier expected"}},
        MessageCase{"var a Integer;", kHostOptions, false, {"Error 1:7 colon (':') expected"}},
        MessageCase{"var a: Integer; procedure a; begin end;",
                    kHostOptions,
                    false,
                    {"Error 1:27 Duplicate identifier 'A'"}},
        MessageCase{"var a: Nothing;", kHostOptions, false, {"Error 1:8 Unknown type 'Nothing'"}},
        MessageCase{"type T = Integer; T = Byte;",
                    kHostOptions,
                    false,
                    {"Error 1:19 Duplicate identifier 'T'"}},
        MessageCase{"label A, A;", kHostOptions, false, {"Error 1:10 Duplicate identifier 'A'"}},
        MessageCase{"label A B;", kHostOptions, false, {"Error 1:9 comma (',') expected"}},
        MessageCase{"var Counter: Integer; begin end.",
                    kHostOptions,
                    true,
                    {"Hint 1:5 Variable 'COUNTER' never used"}}));

// Where an error points depends on when the check can be made. A forward mismatch is known only
// after the second header has been read, so it is reported at the following "begin", column 57. An
// unsatisfied forward points back to the declared name at 1:11, and an unset label is found after
// the body, at 1:33. IntToStr clashes although the script never declares it, so built-in names are
// reserved too. A function that leaves Result alone still compiles, with a hint at its name.
INSTANTIATE_TEST_SUITE_P(
    Procedures, DeclarationMessages,
    ::testing::Values(
        MessageCase{"procedure P(a: Integer); forward; procedure P(a: Byte); begin end;",
                    kHostOptions,
                    false,
                    {"Error 1:57 Forward Parameter Mismatch"}},
        MessageCase{"procedure P; forward; procedure P; forward;",
                    kHostOptions,
                    false,
                    {"Error 1:36 'BEGIN' expected"}},
        MessageCase{"procedure P; forward; begin end.",
                    kHostOptions,
                    false,
                    {"Error 1:11 Unsatisfied Forward P"}},
        MessageCase{"procedure P; const X = 1; begin end;",
                    kHostOptions,
                    false,
                    {"Error 1:14 'BEGIN' expected"}},
        MessageCase{"procedure P; external 'x@y.dll';",
                    kHostOptions,
                    false,
                    {"Error 1:23 Semicolon (';') expected"}},
        MessageCase{
            "procedure P; external x;", kHostOptions, false, {"Error 1:23 String Expected"}},
        MessageCase{
            "function MyFunc: Integer; begin Result := 1; end; procedure MyFunc; begin end;",
            kHostOptions,
            false,
            {"Error 1:61 Duplicate identifier 'MYFUNC'"}},
        MessageCase{"procedure IntToStr; begin end;",
                    kHostOptions,
                    false,
                    {"Error 1:11 Duplicate identifier 'INTTOSTR'"}},
        MessageCase{"procedure P(a, a: Integer); begin end;",
                    kHostOptions,
                    false,
                    {"Error 1:16 Duplicate identifier 'a'"}},
        MessageCase{"procedure P(a Integer); begin end;",
                    kHostOptions,
                    false,
                    {"Error 1:15 colon (':') expected"}},
        MessageCase{"procedure P(a: Integer; ); begin end;",
                    kHostOptions,
                    false,
                    {"Error 1:25 Identifier expected"}},
        MessageCase{"function F: Integer; begin end;",
                    kHostOptions,
                    true,
                    {"Hint 1:10 Variable 'Result' never used"}},
        MessageCase{"procedure P; var a, b: Integer; begin a := 1; end;",
                    kHostOptions,
                    true,
                    {"Hint 1:21 Variable 'B' never used"}},
        MessageCase{"procedure P(x: Integer); var x: Byte; begin end;",
                    kHostOptions,
                    false,
                    {"Error 1:30 Duplicate identifier 'x'"}},
        MessageCase{
            "procedure P; begin end", kHostOptions, false, {"Error 1:23 Semicolon (';') expected"}},
        MessageCase{"procedure P; label L; begin end;",
                    kHostOptions,
                    false,
                    {"Error 1:33 Label 'L' not set"}},
        MessageCase{"[Foo] procedure P; begin end;",
                    kHostOptions,
                    false,
                    {"Error 1:2 Unknown identifier 'Foo'"}},
        MessageCase{"procedure P; export; begin end;", kHostOptions, true, {}},
        MessageCase{"procedure P(); begin end;", kHostOptions, true, {}}));

TEST(Declarations, ExternalProceduresComeFromTheHook) {
  TPSPascalCompiler c;
  std::string seenName;
  std::string seenText;
  c.OnExternalProc = [&](TPSPascalCompiler& comp, const TPSParametersDecl& decl,
                         const std::string& name, const std::string& text) -> TPSRegProc* {
    seenName = name;
    seenText = text;
    // The hook creates the record, fills it in and moves ownership to the compiler. It must return
    // the pointer that AddRegProc gives back, since its own unique_ptr is empty after the move.
    auto rp = std::make_unique<TPSRegProc>();
    rp->ProcName.Set(name);
    rp->Decl = decl;
    rp->ExportName = false;
    rp->ImportDecl = "dll:" + text;
    return comp.AddRegProc(std::move(rp));
  };
  CompileResult r =
      CompileWith(c, "procedure Beep(n: Integer); external 'Beep@k.dll'; begin Beep(1); end.");
  // Stops here on failure and prints the messages, because the listing would be empty and the
  // later checks would say nothing useful.
  ASSERT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  EXPECT_EQ(seenName, "BEEP");
  EXPECT_EQ(seenText, "Beep@k.dll");
  // The ImportDecl text set inside the hook must reach the listing unchanged.
  EXPECT_NE(r.Listing.find("External Decl: dll:Beep@k.dll"), std::string::npos);
}

// Returning null from the hook fails the compilation at the string literal, with no text of its
// own. The expected line ends in a space because CompileWith puts one before the message text even
// when that text is empty.
TEST(Declarations, AHookThatRefusesGivesAnEmptyError) {
  TPSPascalCompiler c;
  c.OnExternalProc = [](TPSPascalCompiler&, const TPSParametersDecl&, const std::string&,
                        const std::string&) -> TPSRegProc* { return nullptr; };
  CompileResult r = CompileWith(c, "procedure P; external 'x';");
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Messages, std::vector<std::string>{"Error 1:23 "});
}

// The hook is asked about SYSTEM first, although the script does not name it, and then about the
// listed units in order. Names arrive in upper case, so the lambda compares with "BAD" when the
// script says "Bad".
TEST(Declarations, UsesCallsTheHookForSystemAndEveryUnit) {
  TPSPascalCompiler c;
  std::vector<std::string> seen;
  c.OnUses = [&](TPSPascalCompiler&, const std::string& name) {
    seen.push_back(name);
    return name != "BAD";
  };
  EXPECT_TRUE(CompileWith(c, "uses One, two; begin end.").Ok);
  // This check has to come before the next compile, which uses the same hook and would append more
  // names to the list.
  EXPECT_EQ(seen, (std::vector<std::string>{"SYSTEM", "ONE", "TWO"}));
  EXPECT_FALSE(CompileWith(c, "uses Bad; begin end.").Ok);
}

// The script has no uses clause, yet the hook still runs for SYSTEM. Its exception therefore
// surfaces at 1:1 as an ordinary error carrying the text of what(), and does not escape from
// Compile.
TEST(Declarations, AnExceptionFromTheUsesHookBecomesAnError) {
  TPSPascalCompiler c;
  c.OnUses = [](TPSPascalCompiler&, const std::string&) -> bool {
    throw std::runtime_error("no such unit");
  };
  CompileResult r = CompileWith(c, "begin end.");
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Messages, std::vector<std::string>{"Error 1:1 no such unit"});
}

// A signature starts with the result type, followed by the parameters: "@" marks one passed by
// value and "!" a var parameter. The main block comes first as "0", although it is written after
// F.
TEST(Declarations, TheVerifyHookSeesTypeNameSignatures) {
  TPSPascalCompiler c;
  std::vector<std::string> signatures;
  c.OnVerifyProc = [&](TPSPascalCompiler&, TPSInternalProcedure&, const std::string& sig) {
    signatures.push_back(sig);
    return true;
  };
  ASSERT_TRUE(
      CompileWith(
          c,
          "function F(a: Integer; var s: String): Boolean; begin Result := a = 1; s := ''; end; "
          "begin end.")
          .Ok);
  EXPECT_EQ(signatures, (std::vector<std::string>{"0", "BOOLEAN @INTEGER !STRING"}));
  // The same compiler is used again with a hook that refuses. "begin end." declares no procedure,
  // so this shows that the main block alone is enough to reach the hook and fail the compilation.
  c.OnVerifyProc = [](TPSPascalCompiler&, TPSInternalProcedure&, const std::string&) {
    return false;
  };
  EXPECT_FALSE(CompileWith(c, "begin end.").Ok);
}

}  // namespace
}  // namespace tarvo::compiler::testing

namespace tarvo::compiler::testing {
namespace {

// The hook calls Compile on the compiler that is already running, so the unit is compiled in the
// middle of the outer script. Its functions must then be visible to that script, and the outer
// compilation must be able to carry on afterwards.
TEST(Declarations, AUnitCompiledFromTheUsesHookSharesTheTables) {
  TPSPascalCompiler c;
  bool nestedOk = false;
  // CompileWith stored its default options on this same object, and they include icAllowUnit,
  // which the nested unit header depends on.
  c.OnUses = [&](TPSPascalCompiler& comp, const std::string& name) {
    if (name == "HELPERS")
      nestedOk = comp.Compile(
          "unit Helpers; interface function Twice(const s: String): String;\n"
          "implementation function Twice(const s: String): String; begin Result := s + s; end; "
          "end.");
    // SYSTEM also passes through this hook and must be accepted. For HELPERS the answer is the
    // nested result, so a broken unit fails the outer script as well.
    return name != "HELPERS" || nestedOk;
  };
  CompileResult r = CompileWith(c, "uses Helpers; var s: String; begin s := Twice('ab'); end.");
  EXPECT_TRUE(nestedOk);
  ASSERT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  EXPECT_NE(r.Listing.find("Proc [1] Export: TWICE 10 @10"), std::string::npos);
  // Procedure 0 is the main block. Its call to index 1 shows that the unit's function and the
  // outer script share one procedure numbering.
  EXPECT_NE(ProcCode(r.Listing, 0).find("CALL 1"), std::string::npos);
}

}  // namespace
}  // namespace tarvo::compiler::testing
