// Library classes whose members are read only when a script first looks at them behave as if
// they were read at registration: members found through ancestors in the same order, the types
// known at registration, and faulty tables failing while they are registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/classlib/memberargs.h"
#include "engine/classlib/objects.h"
#include "engine/classlib/registration.h"
#include "engine/classlib/stringlist.h"
#include "host/runtime.h"

namespace tarvo::classlib {
namespace {

using enum TBinding;

template <int32_t Factor>
bool Tally(executor::TPSExec&, void* self, TPSParams, executor::TPSValueRef result) {
  SetResult(result, Factor * Self<TStringList>(self).Count());
  return true;
}

// A chain of three classes: the base declares the members and the default property, the
// middle one nothing, the leaf a Tally of its own that hides the base's.
constexpr TMethodDef kBaseMethods[] = {
    {"function Put(S: String): Integer", Static, Call<&TStringList::Add>},
    {"function Tally: TTally", Static, Tally<1>},
    {"procedure Load(S: TNothing)", Static, Tally<1>},  // an unknown type: left out
};
constexpr TPropertyDef kBaseProperties[] = {
    {"Items", "String Integer", paReadOnly, Accessor, Call<&TStringList::Get>},
};
constexpr TMethodDef kLeafMethods[] = {
    {"function Tally: TTally", Static, Tally<10>},
};
constexpr TPropertyDef kDoubled{"Doubled", "TTally", paReadOnly, Accessor, Tally<2>};

constexpr TClassDef kBase{
    "TTallyBase",    "TPersistent", &kStringListClass, NewInstance<TStringList>, kBaseMethods,
    kBaseProperties, "Items"};
constexpr TClassDef kMiddle{"TTallyMiddle",           "TTallyBase", &kStringListClass,
                            NewInstance<TStringList>, {},           {}};
constexpr TClassDef kLeaf{
    "TTallyLeaf", "TTallyMiddle", &kStringListClass, NewInstance<TStringList>, kLeafMethods, {}};

class DeferredMembers : public testing::Test {
 protected:
  DeferredMembers() {
    plugin.OnCompileImport1 = [](host::TPSScript& s) {
      compiler::TPSPascalCompiler& comp = s.Comp();
      comp.DeclareTypeAlias("TTally", "Integer");
      CompileClass(comp, kBase);
      CompileClass(comp, kMiddle);
      CompileClass(comp, kLeaf);
      CompileAddedProperty(comp, "TTallyBase", kDoubled);
      // A later library's type of the same name, which the members above never see.
      comp.DeclareTypeAlias("TTally", "String");
    };
    plugin.OnExecImport1 = [](host::TPSScript&, executor::TPSRuntimeClassImporter& ri) {
      ExecClass(ri, kBase);
      ExecClass(ri, kMiddle);
      ExecClass(ri, kLeaf);
      ExecAddedProperty(ri, "TTallyBase", kDoubled);
    };
    host.sysScript.Plugins().SetPlugin(host.sysScript.Plugins().Add(), &plugin);
  }

  // The script's output, or the compiler's messages.
  std::string Run(const std::string& line) {
    host.RunSource({"var T: TTallyLeaf;", "begin", "  T := TTallyLeaf.Create;",
                    "  T.Put('a'); T.Put('bc');", line, "  T.Free;", "end."});
    return host.LastCompileOk() ? host.DebugText() : host.MessagesAsText();
  }

  host::TfrmRuntime host;
  host::TPSCustomPlugin plugin;
};

TEST_F(DeferredMembers, AScriptNamingOnlyTheLeafFindsTheAncestorsMembers) {
  struct Case {
    const char* Line;
    const char* Result;
  };
  const Case cases[] = {
      // The leaf's own Tally hides the base's; the default property is the base's.
      {"  WriteLn(T[1] + IntToStr(T.Tally));", "\nbc20"},
      {"  WriteLn(T.Items[0] + IntToStr(T.Doubled));", "\na4"},
      // The members' TTally is the Integer known at registration, not the later String.
      {"  WriteLn(T.Tally + 'x');", "5|19| Type mismatch | Error\n"},
      {"  T.Load('x');", "5|5| Unknown identifier 'Load' | Error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    EXPECT_EQ(Run(c.Line), c.Result);
  }
}

TEST(DeferredMemberErrors, AFaultyDefaultPropertyFailsTheRegistration) {
  constexpr TPropertyDef kCount{"Count", "Integer", paReadOnly, Accessor, Tally<1>};
  constexpr TPropertyDef kBroken{"Broken", "String Nothing", paReadOnly, Accessor, Tally<1>};
  constexpr TPropertyDef kOwnItems[] = {
      {"Items", "String Integer", paReadOnly, Accessor, Call<&TStringList::Get>}};
  struct Case {
    TClassDef Def;
    const char* Messages;
  };
  const Case cases[] = {
      {{"TFaulty", "TStrings", &kStringListClass, nullptr, {}, {}, "Nope"},
       "1|1| Unknown Property | Error\n"},
      {{"TFaulty", "TPersistent", &kStringListClass, nullptr, kBaseMethods, {}, "Put"},
       "1|1| Not a property | Error\n"},
      {{"TFaulty", "TPersistent", &kStringListClass, nullptr, {}, {&kCount, 1}, "Count"},
       "1|1| Not an array property | Error\n"},
      {{"TFaulty", "TPersistent", &kStringListClass, nullptr, {}, {&kBroken, 1}, "Broken"},
       "1|1| Unknown Property | Error\n"},
      // Sound tables: an ancestor's default property, the class's own.
      {{"TFaulty", "TStrings", &kStringListClass, nullptr, {}, {}, "Strings"}, ""},
      {{"TFaulty", "TPersistent", &kStringListClass, nullptr, {}, kOwnItems, "Items"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Def.DefaultProperty);
    host::TfrmRuntime host;
    host::TPSCustomPlugin plugin;
    plugin.OnCompileImport1 = [&](host::TPSScript& s) { CompileClass(s.Comp(), c.Def); };
    host.sysScript.Plugins().SetPlugin(host.sysScript.Plugins().Add(), &plugin);
    // The script never names the class.
    host.CheckSource({"begin", "end."});
    EXPECT_EQ(host.MessagesAsText(), c.Messages);
  }
}

}  // namespace
}  // namespace tarvo::classlib
