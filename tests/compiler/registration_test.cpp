// Host registration: declaration strings, types, constants, variables, classes and interfaces,
// with the exceptions their failures raise, and scripts that use what was registered.
#include <gtest/gtest.h>

#include <functional>

#include "engine/executor/pshelpers.h"
#include "tests/compiler/compile_fixture.h"

namespace tarvo::compiler::testing {
namespace {

using Registration = std::function<void(TPSPascalCompiler&)>;

// Runs [reg] inside the uses hook of a compilation of [script].
CompileResult CompileWithHost(const Registration& reg, std::string_view script = "begin end.") {
  TPSPascalCompiler c;
  // Registration has to happen inside this hook. The test for SYSTEM keeps reg from running again
  // for other unit names, and returning true accepts each of them.
  c.OnUses = [&](TPSPascalCompiler& comp, const std::string& name) {
    if (name == "SYSTEM") reg(comp);
    return true;
  };
  return CompileWith(c, script);
}

// The message of the exception [reg] raises inside the uses hook.
std::string RaisedText(const Registration& reg) {
  // The preset text makes a registration that unexpectedly succeeds show up in the comparison as a
  // readable mismatch.
  std::string text = "(nothing raised)";
  CompileWithHost([&](TPSPascalCompiler& c) {
    // The exception is caught within the hook, because one that leaves it becomes a compile error
    // and its type is lost to the test.
    try {
      reg(c);
    } catch (const EPSCompilerRegistration& e) {
      text = e.what();
    }
  });
  return text;
}

TEST(Registration, IsRefusedOutsideACompilation) {
  TPSPascalCompiler c;
  const std::string expected = "This function can only be called from within the OnUses event";
  // No compilation is running, so each call must be refused before its arguments are looked at.
  // DeclareVariable with a null type shows the order: here it gives the general text, while inside
  // the hook the same call complains about the type.
  std::vector<std::function<void()>> ops = {
      [&] { c.DeclareFunction("procedure P;"); },
      [&] { c.DeclareBasicFunction("procedure P;"); },
      [&] { c.DeclareType("T", TPSBaseType::U8); },
      [&] { c.DeclareTypeText("T", "(a, b)"); },
      [&] { c.DeclareTypeAlias("T", "Integer"); },
      [&] { c.DeclareConstant("C", "Integer"); },
      [&] { c.DeclareVariable("V", nullptr); },
      [&] { c.DeclareUsedVariable("V", "Integer"); },
      [&] { c.DeclareProcedureSlot(); },
      [&] { c.DeclareClass(nullptr, "TX"); },
      [&] { c.DeclareInterface(nullptr, {}, "IX"); },
  };
  for (size_t i = 0; i < ops.size(); ++i) {
    try {
      ops[i]();
      // This records a failure without leaving the test, so the remaining operations are still
      // tried.
      ADD_FAILURE() << "operation " << i << " did not raise";
    } catch (const EPSCompilerRegistration& e) {
      EXPECT_EQ(e.what(), expected) << i;
    }
  }
}

TEST(Registration, FailuresRaiseTheirTexts) {
  struct Case {
    Registration Reg;
    std::string Text;
  };
  std::vector<Case> cases = {
      {[](TPSPascalCompiler& c) {
         c.DeclareTypeText("TMyEnum", "(x, y)");
         c.DeclareFunction("function F(a: array of TMyEnum): Integer;");
       },
       "Unable to register function function F(a: array of TMyEnum): Integer;"},
      {[](TPSPascalCompiler& c) { c.DeclareFunction("function F(a: Nothing): Integer;"); },
       "Unable to register function function F(a: Nothing): Integer;"},
      {[](TPSPascalCompiler& c) { c.DeclareFunction("variable F;"); },
       "Unable to register function variable F;"},
      // Declarations read later raise as these do while they are registered.
      {[](TPSPascalCompiler& c) {
         c.DeclareTypeText("TMyEnum", "(x, y)");
         c.DeclareFunctionLater("function F(a: array of TMyEnum): Integer;");
       },
       "Unable to register function function F(a: array of TMyEnum): Integer;"},
      {[](TPSPascalCompiler& c) { c.DeclareFunctionLater("function F(a: Nothing): Integer;"); },
       "Unable to register function function F(a: Nothing): Integer;"},
      {[](TPSPascalCompiler& c) { c.DeclareFunctionLater("function F: Nothing;"); },
       "Unable to register function function F: Nothing;"},
      {[](TPSPascalCompiler& c) { c.DeclareFunctionLater("variable F;"); },
       "Unable to register function variable F;"},
      {[](TPSPascalCompiler& c) { c.DeclareBasicFunction("procedure P(const x);"); },
       "Unable to register function P"},
      {[](TPSPascalCompiler& c) { c.DeclareTypeText("T", "array of"); },
       "Unable to register type T"},
      {[](TPSPascalCompiler& c) { c.DeclareTypeAlias("T", "Nothing"); }, "Invalid Type"},
      {[](TPSPascalCompiler& c) { c.DeclareConstant("K", "Nothing"); },
       "Unable to register constant K"},
      {[](TPSPascalCompiler& c) { c.DeclareConstant("K", "Integer")->SetString("x"); },
       "Constant Value Type Mismatch"},
      {[](TPSPascalCompiler& c) { c.DeclareConstant("K", "String")->SetInt(1); },
       "Constant Value Type Mismatch"},
      {[](TPSPascalCompiler&) { TPSConstant().SetInt(1); }, "Constant Value is not assigned"},
      {[](TPSPascalCompiler& c) { c.DeclareVariable("V", nullptr); },
       "Invalid type for variable V"},
      {[](TPSPascalCompiler& c) {
         c.DeclareVariable("V", c.LookupType("Integer"));
         c.DeclareVariable("v", c.LookupType("Byte"));
       },
       "Duplicate identifier 'v'"},
      {[](TPSPascalCompiler& c) { c.LookupInterface("IFoo"); }, "Unknown interface: IFoo"},
      {[](TPSPascalCompiler& c) { c.DeclareClass(nullptr, "TX")->SetDefaultProperty("Nope"); },
       "Unknown Property"},
      {[](TPSPascalCompiler& c) {
         auto* cl = c.DeclareClass(nullptr, "TX");
         cl->DeclareMethod("procedure Go;");
         cl->SetDefaultProperty("Go");
       },
       "Not a property"},
      {[](TPSPascalCompiler& c) {
         auto* cl = c.DeclareClass(nullptr, "TX");
         cl->DeclareProperty("Count", "Integer", 1);
         cl->SetDefaultProperty("Count");
       },
       "Not an array property"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RaisedText(c.Reg), c.Text);
}

// A declaration read when a script names it sees the types of its registration: the script
// compiles to the same messages as with the declaration read at once.
TEST(Registration, DeclarationsReadLaterSeeTheTypesOfTheirRegistration) {
  auto reg = [](bool later) {
    return [later](TPSPascalCompiler& c) {
      c.DeclareTypeAlias("TTally", "Integer");
      const char* decl = "function Twice(X: TTally): TTally;";
      if (later) {
        c.DeclareFunctionLater(decl);
      } else {
        c.DeclareFunction(decl);
      }
      c.DeclareTypeAlias("TTally", "String");
    };
  };
  struct Case {
    const char* Script;
    std::vector<std::string> Messages;
  };
  const Case cases[] = {
      {"var I: Integer; begin I := Twice(2); end.", {}},
      {"var S: String; begin S := Twice(2); end.", {"Error 1:24 Type mismatch"}},
      {"var I: Integer; begin I := Twice('a'); end.", {"Error 1:34 Type mismatch"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompileWithHost(reg(true), c.Script).Messages, c.Messages) << c.Script;
    EXPECT_EQ(CompileWithHost(reg(false), c.Script).Messages, c.Messages) << c.Script;
  }
}

// A fault of grammar in a declaration read later, which its types cannot reveal, is an error
// where a script names the routine; a script that does not name it compiles.
TEST(Registration, AFaultyDeclarationReadLaterFailsWhereItIsNamed) {
  const Registration reg = [](TPSPascalCompiler& c) {
    c.DeclareFunctionLater("procedure Untyped(const X);", false);  // untyped: basic grammar
  };
  EXPECT_TRUE(CompileWithHost(reg, "begin end.").Messages.empty());
  EXPECT_EQ(CompileWithHost(reg, "begin Untyped(1); end.").Messages,
            std::vector<std::string>{"Error 1:7 Unable to register function Untyped"});
}

// Enumerations written by hosts: every value is a constant of the type, found by name, with
// the place of its name in the text; a faulty text raises and leaves the values before the
// fault declared.
TEST(Registration, EnumerationTextsDeclareTheirValues) {
  struct Case {
    const char* Text;
    std::string Raised;                  // empty: the text declares the type
    std::vector<std::string> Described;  // name=value@pos:row:col, the newest of each name
    std::string TypeWhere;
  };
  const Case cases[] = {
      {"(alpha, Beta,gamma)", "", {"alpha=0@1:1:2", "Beta=1@8:1:9", "gamma=2@13:1:14"}, "1:1:2"},
      {"  ( a1 ,  b_2 ) ;", "", {"a1=0@4:1:5", "b_2=1@10:1:11"}, "4:1:5"},
      {"(x, x)", "", {"x=1@4:1:5"}, "1:1:2"},
      {"(x, (* was y *) z)", "", {"x=0@1:1:2", "z=1@16:1:17"}, "1:1:2"},
      {"(x,\n  y)", "", {"x=0@1:1:2", "y=1@6:2:3"}, "1:1:2"},
      {"(x)", "", {"x=0@1:1:2"}, "1:1:2"},
      {"(x, begin)", "Unable to register type T", {"x=0@1:1:2"}, ""},
      {"(x, Integer)", "Unable to register type T", {"x=0@1:1:2"}, ""},
      {"(x, y", "Unable to register type T", {"x=0@1:1:2", "y=1@4:1:5"}, ""},
      {"(x,)", "Unable to register type T", {"x=0@1:1:2"}, ""},
      {"(x y)", "Unable to register type T", {"x=0@1:1:2"}, ""},
      {"(x) z", "Unable to register type T", {"x=0@1:1:2"}, ""},
      {"(x, 2y)", "Unable to register type T", {"x=0@1:1:2"}, ""},
      {"()", "Unable to register type T", {}, ""},
  };
  for (const Case& k : cases) {
    std::string raised;
    std::vector<std::string> described;
    std::string typeWhere;
    CompileWithHost([&](TPSPascalCompiler& c) {
      try {
        const TPSType* t = c.DeclareTypeText("T", k.Text);
        typeWhere = std::to_string(t->Where.Pos) + ":" + std::to_string(t->Where.Row) + ":" +
                    std::to_string(t->Where.Col);
      } catch (const EPSCompilerRegistration& e) {
        raised = e.what();
      }
      for (const char* name : {"alpha", "Beta", "gamma", "a1", "b_2", "x", "y", "z"})
        if (const TPSConstant* v = c.FindConstant(name))
          described.push_back(v->ConstName.OrgName + "=" + std::to_string(v->Value.I) + "@" +
                              std::to_string(v->Where.Pos) + ":" + std::to_string(v->Where.Row) +
                              ":" + std::to_string(v->Where.Col));
    });
    EXPECT_EQ(raised, k.Raised) << k.Text;
    EXPECT_EQ(described, k.Described) << k.Text;
    EXPECT_EQ(typeWhere, k.TypeWhere) << k.Text;
  }
}

TEST(Registration, AnExceptionLeavingTheUsesHookBecomesAnError) {
  // The text of the exception becomes the message of an ordinary error at 1:1, so a host that
  // doesn't catch it gets a failed compilation and not an exception.
  CompileResult r = CompileWithHost([](TPSPascalCompiler& c) { c.DeclareFunction("nonsense"); });
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Messages, std::vector<std::string>{"Error 1:1 Unable to register function nonsense"});
}

TEST(Registration, ConstantSettersConvertByType) {
  // The compiler is local to the test because its constants are read after the compilation;
  // CompileWithHost would already have destroyed its own.
  TPSPascalCompiler c;
  c.OnUses = [](TPSPascalCompiler& comp, const std::string&) {
    comp.DeclareConstant("Cur", "Currency")->SetInt(3);
    comp.DeclareConstant("Dbl", "Double")->SetInt(2);
    comp.DeclareConstant("Ch", "Char")->SetString("xyz");
    comp.DeclareConstant("Ws", "WideString")->SetString("wide");
    return true;
  };
  ASSERT_TRUE(CompileWith(c, "begin end.").Ok);
  // Currency is held as an integer scaled by 10000, so 3 becomes 30000.
  EXPECT_EQ(c.FindConstant("Cur")->Value.I, 30000);
  EXPECT_EQ(c.FindConstant("Dbl")->Value.F, 2.0L);
  // A Char constant takes the first character of the string and drops the rest.
  EXPECT_EQ(c.FindConstant("Ch")->Value.I, 'x');
  EXPECT_EQ(c.FindConstant("Ws")->Value.S, "wide");
}

TEST(Registration, DeclarationStringsGiveImportDescriptorsAndOpenArrays) {
  std::vector<std::string> descriptors;
  std::vector<std::string> paramTypes;
  CompileResult r = CompileWithHost(
      [&](TPSPascalCompiler& c) {
        for (const char* d :
             {"function F(a: Integer; var b: String; out c: Byte): Boolean;", "procedure G;",
              "procedure H(const x; a: array of String; b: array of const);"}) {
          // The import descriptor starts with 1 for a function and 0 for a procedure, followed by
          // one byte per parameter: 1 for var and out, 0 for the others. F with a, var b and out c
          // gives 1, 0, 1, 1.
          TPSRegProc* p = c.DeclareFunction(d);
          descriptors.push_back(p->ImportDecl);
          // An untyped parameter such as "const x" has a null type, so the pointer is tested
          // before the name is read.
          for (auto& prm : p->Decl.Params)
            paramTypes.push_back(prm.Type ? prm.Type->Name.Name : "(untyped)");
        }
      },
      "var s: String; begin H(s, ['a', s], [1, 'b']); end.");
  ASSERT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  // The expected strings contain zero bytes, so their lengths are given; otherwise each would end
  // at its first zero.
  EXPECT_EQ(descriptors, (std::vector<std::string>{std::string("\1\0\1\1", 4), std::string("\0", 1),
                                                   std::string("\0\0\0\0", 4)}));
  EXPECT_EQ(paramTypes, (std::vector<std::string>{"INTEGER", "STRING", "BYTE", "(untyped)",
                                                  "!OPENARRAYOFSTRING", "!OPENARRAYOFCONST"}));
  // array of const elements are private copies referred to by pointers.
  EXPECT_NE(r.Listing.find("SETCOPYPOINTER"), std::string::npos);
}

// A small host class library, registered the way the class plug-ins do it.
void RegisterClasses(TPSPascalCompiler& c) {
  // Parents come first because a child is declared with the pointer of its parent. TStringList
  // declares nothing itself, so whatever the scripts use through it is inherited.
  TPSCompileTimeClass* obj = c.DeclareClass(nullptr, "TObject");
  obj->DeclareMethod("constructor Create;");
  obj->DeclareMethod("procedure Free;");
  TPSCompileTimeClass* strings = c.DeclareClass(obj, "TStrings");
  strings->Abstract = true;
  strings->DeclareMethod("function Add(S: String): Integer;");
  // The first word is the property's type and the words after it are index types. The last
  // argument sets the access: the scripts can read and write Strings (0), Count (1) refuses
  // assignment and Sink (2) refuses reading.
  strings->DeclareProperty("Strings", "String Integer", 0);
  strings->DeclareProperty("Count", "Integer", 1);
  strings->DeclareProperty("Sink", "String", 2);
  // The index type doesn't exist, so the property is left out without an exception, and scripts
  // that use it get an unknown identifier.
  strings->DeclareProperty("Broken", "String Nothing", 0);
  strings->DeclareProperty("Cell", "String Integer Integer", 0);
  strings->SetDefaultProperty("Strings");
  c.DeclareClass(strings, "TStringList");
}

TEST(Registration, ClassMembersGoThroughHelperProcedures) {
  CompileResult r = CompileWithHost(
      RegisterClasses,
      "var l: TStringList; s: String; i: Integer;\n"
      "begin l := TStringList.Create; i := l.Add('x'); s := l.Strings[1]; l[2] := s;\n"
      "i := l.Count; l.Free; l := nil; end.");
  // Looking at the listing makes sense only for a compiled script, so a failure stops here and
  // prints the messages.
  ASSERT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  // The helper names the class that declares the member, not the class of the variable: l is a
  // TStringList, yet Add is found under TSTRINGS and Free under TOBJECT. Strings needs two
  // helpers, STRINGS and STRINGS@, because the script both reads and writes it, while Count is
  // read and has one.
  for (const char* helper :
       {"External Decl: class:TOBJECT|CREATE|\\00\\01 ",
        "External Decl: class:TSTRINGS|ADD|\\00\\01\\00 ",
        "External Decl: class:TSTRINGS|STRINGS|\\02\\00\\00\\00 ",
        "External Decl: class:TSTRINGS|STRINGS@|\\02\\00\\00\\00 ",
        "External Decl: class:TSTRINGS|COUNT|\\01\\00\\00\\00 ",
        "External Decl: class:TOBJECT|FREE|\\00\\00 ", "External Decl: class:- "})
    EXPECT_NE(r.Listing.find(helper), std::string::npos) << helper;
  // The constructor gets the class's type number as its first argument.
  EXPECT_NE(r.Listing.find("Type [28]: Class Export: TSTRINGLIST"), std::string::npos);
  // The 28 has to agree with the type entry checked above. GlobalVar[0] is l, pushed by reference
  // so that the new object arrives there directly.
  EXPECT_NE(
      ProcCode(r.Listing, 0)
          .find("PUSHTYPE 19(U32) // 1\nASSIGN Base[1], [28]\nPUSHVAR GlobalVar[0] // 2\nCALL 1"),
      std::string::npos)
      << ProcCode(r.Listing, 0);
}

TEST(Registration, ClassMemberMessages) {
  struct Case {
    const char* Script;
    std::string Message;
  };
  // Columns show how far the compiler had read. An unknown member is reported at its name, but
  // assigning to Count is reported at 1:36, the semicolon after the value, so the right side is
  // parsed before the access is refused. In l[1] the position is the bracket, because TObject has
  // no default property to take the index.
  for (const Case& c :
       {Case{"var l: TStrings; begin l := TStrings.Create; end.",
             "Warning 1:38 Abstract Class Construction"},
        Case{"var l: TStrings; begin l.Count := 1; end.", "Error 1:36 Read-only property"},
        Case{"var l: TStrings; s: String; begin s := l.Sink; end.",
             "Error 1:46 Write-only property"},
        Case{"var l: TStrings; s: String; begin s := l.Broken[1]; end.",
             "Error 1:42 Unknown identifier 'Broken'"},
        Case{"var l: TStrings; begin l.Nope; end.", "Error 1:26 Unknown identifier 'Nope'"},
        Case{"var l: TStrings; begin l := TStrings.Make; end.",
             "Error 1:38 Unknown identifier 'Make'"},
        Case{"var l: TObject; begin l[1] := 'x'; end.", "Error 1:24 period ('.') expected"},
        Case{"var l: TStrings; begin l := Integer.Create; end.",
             "Error 1:36 Class type expected"}}) {
    CompileResult r = CompileWithHost(RegisterClasses, c.Script);
    ASSERT_FALSE(r.Messages.empty()) << c.Script;
    // Just the first message is compared. Later ones, such as hints about unused variables, may
    // follow without affecting the case.
    EXPECT_EQ(r.Messages[0], c.Message) << c.Script;
  }
}

TEST(Registration, ArrayPropertiesNameTheirIndexParameters) {
  std::vector<std::string> names;
  CompileWithHost([&](TPSPascalCompiler& c) {
    RegisterClasses(c);
    TPSCompileTimeClass* cl = c.LookupClass("TStrings");
    TPSDelphiClassItem* cell = cl->FindMember(executor::MakeHash("CELL"), "CELL");
    // ASSERT_NE leaves just this lambda, not the test. In that case names stays empty and the
    // comparison at the end fails as well.
    ASSERT_NE(cell, nullptr);
    // A property is stored like a function: its type is the result and its index types are the
    // parameters, which get made-up names counted from 1.
    EXPECT_EQ(cell->Decl.Result, c.LookupType("String"));
    for (auto& p : cell->Decl.Params)
      names.push_back(p.OrgName);
    EXPECT_EQ(cl->FindMember(executor::MakeHash("BROKEN"), "BROKEN"), nullptr);
  });
  EXPECT_EQ(names, (std::vector<std::string>{"param1", "param2"}));
}

TEST(Registration, HostVariablesAreExportedAndMayBeMarkedUsed) {
  CompileResult r = CompileWithHost(
      [](TPSPascalCompiler& c) {
        c.DeclareVariable("Counter", c.LookupType("Integer"));
        c.DeclareUsedVariable("Self", "Integer");
      },
      "begin end.");
  ASSERT_TRUE(r.Ok);
  // Self causes no hint because it was declared as used. A host variable has no place in the
  // script, so the hint for Counter carries position 0:0.
  EXPECT_EQ(r.Messages, std::vector<std::string>{"Hint 0:0 Variable 'COUNTER' never used"});
}

}  // namespace
}  // namespace tarvo::compiler::testing

namespace tarvo::compiler::testing {
namespace {

TEST(Registration, ClassCastsAndTypeTestsUseTypeNumbers) {
  CompileResult r = CompileWithHost(
      RegisterClasses,
      "var o: TObject; l: TStringList; b: Boolean;\n"
      "begin l := TStringList(o); l := o as TStringList; b := o is TStringList; end.");
  // The script reads o without assigning it; the test looks at the generated code and does not run
  // it.
  ASSERT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  // Both casts call the cast helper with the object and the target's type number; the listing
  // stops at the COMPARE of "is", which it does not print.
  const std::string cast =
      "PUSHTYPE 19(U32) // 1\n"
      "ASSIGN Base[1], [29]\n"
      "PUSHTYPE 28(Class) // 2\n"
      "ASSIGN Base[2], GlobalVar[0]\n"
      "PUSHVAR GlobalVar[1] // 3\n"
      "CALL 1\n"
      "POP // 2\n"
      "POP // 1\n"
      "POP // 0\n";
  // The function-style cast and "as" must give the same code, so the expected text is one block
  // repeated. The 29 is TStringList's number in this script; in the class member test the same
  // class has 28, so the number has to be worked out again when the script changes.
  EXPECT_EQ(ProcCode(r.Listing, 0), cast + cast);
  EXPECT_NE(r.Listing.find("Proc [1]: External Decl: class:+ \n"), std::string::npos);
  // "is" compares against a type reference: COMPARE 7 into b, of o, and an inline constant
  // whose value is TStringList's type number.
  const std::string isTest("\x0C\x07\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x01", 13);
  // The search covers the raw bytes because the listing doesn't reach this instruction. Searching
  // a std::string built with a length lets the zero bytes take part in the match.
  size_t at = r.Container.find(isTest);
  ASSERT_NE(at, std::string::npos);
  // Four bytes after the pattern are skipped unchecked. The value behind them must be 29, the same
  // number that the casts pass to their helper.
  EXPECT_EQ(ReadU32(r.Container, at + isTest.size() + 4), 29u);
}

TEST(Registration, NotificationVariablesAreReachedThroughHelpers) {
  CompileResult r = CompileWithHost(
      [](TPSPascalCompiler& c) { c.DeclareUsedVariable("Watched", "!NotificationVariant"); },
      "var i: Integer; begin Watched := i; i := Watched; end.");
  ASSERT_TRUE(r.Ok) << ::testing::PrintToString(r.Messages);
  // Neither statement touches the variable directly. Writing passes the value as a Variant
  // together with the name 'Watched', spelled as declared; reading passes the name and a Variant
  // that receives the result, which is then assigned to i. Watched was declared first, so i is
  // GlobalVar[1]. Each push has its pop, so the stack is empty again after each statement.
  EXPECT_EQ(ProcCode(r.Listing, 0),
            "PUSHTYPE 26(Variant) // 1\n"
            "ASSIGN Base[1], GlobalVar[1]\n"
            "PUSHTYPE 13(String) // 2\n"
            "ASSIGN Base[2], ['Watched']\n"
            "CALL 1\n"
            "POP // 1\n"
            "POP // 0\n"
            "PUSHTYPE 26(Variant) // 1\n"
            "PUSHTYPE 13(String) // 2\n"
            "ASSIGN Base[2], ['Watched']\n"
            "PUSHVAR Base[1] // 3\n"
            "CALL 2\n"
            "POP // 2\n"
            "POP // 1\n"
            "ASSIGN GlobalVar[1], Base[1]\n"
            "POP // 0\n"
            "RET\n");
  // Procedure 1 is the one called by the assignment, which ties the first CALL in the expected
  // code to the helper for setting.
  EXPECT_NE(r.Listing.find("Proc [1]: External Decl: \\00\\00\\00 !NOTIFICATIONVARIANTSET"),
            std::string::npos);
}

}  // namespace
}  // namespace tarvo::compiler::testing
