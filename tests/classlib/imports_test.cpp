// The standard libraries as the host registers them: unbound members fail the load, classes
// without objects of their own warn and fail at run time, and the plug-in flags decide
// which classes scripts see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/classlib/classdefs.h"
#include "engine/classlib/graphics.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/stringlist.h"
#include "engine/executor/errors.h"
#include "engine/executor/pshelpers.h"
#include "host/runtime.h"

namespace tarvo::host {
namespace {

using executor::TIFException;

std::string RunText(TfrmRuntime& host, const std::vector<std::string>& lines) {
  host.RunSource(lines);
  const executor::TPSDebugExec& exec = host.sysScript.Exec();
  return executor::ErrorText(exec.PendingError(), exec.PendingParam());
}

TEST(ClassImports, UnboundMembersCompileButDoNotLoad) {
  for (const char* call :
       {"C.FreeNotification(C)", "C.Destroying", "C.InsertComponent(C)", "C.RemoveComponent(C)"}) {
    TfrmRuntime host;
    host.RunSource({"var C: TComponent;", "begin", std::string(call) + ";", "end."});
    // The compiler accepted the call; the loader refused it, reported at the call's line.
    ASSERT_EQ(host.sysScript.MessageCount(), 1u) << call;
    const auto& message = host.sysScript.MessageAt(0);
    EXPECT_EQ(message.Row(), 3u) << call;
    EXPECT_TRUE(message.ShortText().starts_with("Cannot Import")) << message.ShortText();
  }
}

TEST(ClassImports, AbstractListWarnsAndFailsToConstruct) {
  TfrmRuntime host;
  const std::string text =
      RunText(host, {"var S: TStrings;", "begin", "S := TStrings.Create;", "end."});
  ASSERT_GE(host.sysScript.MessageCount(), 1u);
  EXPECT_EQ(host.sysScript.MessageAt(0).ShortText(), "Abstract Class Construction");
  EXPECT_EQ(text, "Exception: Cannot create an object of the abstract class TStrings");
}

TEST(ClassImports, FlagsDecideWhatScriptsSee) {
  struct Case {
    bool Streams, Classes;
    const char* Line;
    bool Compiles;
  };
  const Case cases[] = {
      {true, true, "L.LoadFromStream(nil);", true},
      {false, true, "L.LoadFromStream(nil);", false},  // TStream unknown, member left out
      {false, true, "L.LoadFromFile('x');", true},
      // The host's own list routines take a TStringList: without the classes library they
      // cannot be registered, and no script compiles.
      {true, false, "C := TComponent.Create(nil);", false},
  };
  for (const Case& c : cases) {
    TfrmRuntime host;
    host.PSImport_Classes1.EnableStreams = c.Streams;
    host.PSImport_Classes1.EnableClasses = c.Classes;
    const char* decl = c.Classes ? "var L: TStringList; C: TComponent;" : "var C: TComponent;";
    host.CheckSource({decl, "begin", c.Line, "end."});
    EXPECT_EQ(host.LastCompileOk(), c.Compiles) << c.Line << host.MessageText;
  }
  TfrmRuntime host;
  host.PSImport_Classes1.EnableClasses = false;
  host.CheckSource({"var L: TStringList;", "begin", "end."});
  EXPECT_FALSE(host.LastCompileOk());
}

TEST(ClassImports, PluginsInTheHostsOrder) {
  TfrmRuntime host;
  std::vector<std::string> names;
  for (size_t i = 0; i < host.sysScript.Plugins().Count(); ++i)
    names.push_back(host.sysScript.Plugins().Items(i).DisplayName());
  EXPECT_EQ(names, (std::vector<std::string>{"PSImport_Classes1", "PSImport_DateUtils1",
                                             "PSDllPlugin1", "PSImport_DB1", "PSImport_Forms1",
                                             "PSImport_Controls1", "PSImport_StdCtrls1"}));
}

TEST(ClassImports, EachFlagTurnsItsGroupOff) {
  struct Case {
    const char* Flag;
    void (*Set)(TfrmRuntime&);
    const char* Line;
    bool Compiles;
  };
  const Case cases[] = {
      {"none", [](TfrmRuntime&) {}, "B.LoadFromStream(nil); B.Canvas.Pen.Color := clRed;", true},
      {"EnableStreams", [](TfrmRuntime& h) { h.PSImport_Controls1.EnableStreams = false; },
       "B.LoadFromStream(nil);", false},
      {"EnableStreams", [](TfrmRuntime& h) { h.PSImport_Controls1.EnableStreams = false; },
       "B.SaveToFile('x.bmp');", true},
      {"EnableGraphics", [](TfrmRuntime& h) { h.PSImport_Controls1.EnableGraphics = false; },
       "B := nil;", false},
      // Without the controls library the graphics stay, and the standard controls go too.
      {"EnableControls", [](TfrmRuntime& h) { h.PSImport_Controls1.EnableControls = false; },
       "B := nil;", true},
      {"EnableControls", [](TfrmRuntime& h) { h.PSImport_Controls1.EnableControls = false; },
       "TWinControl.Create(nil).Free;", false},
      {"EnableControls", [](TfrmRuntime& h) { h.PSImport_Controls1.EnableControls = false; },
       "TButton.Create(nil).Free;", false},
      {"none", [](TfrmRuntime&) {}, "TButton.Create(nil).Free;", true},
      // Without the menus library the forms stay.
      {"EnableMenus", [](TfrmRuntime& h) { h.PSImport_Forms1.EnableMenus = false; }, "B := nil;",
       true},
      {"EnableMenus", [](TfrmRuntime& h) { h.PSImport_Forms1.EnableMenus = false; },
       "TMainMenu.Create(nil).Free;", false},
      {"none", [](TfrmRuntime&) {}, "TMainMenu.Create(nil).Free;", true},
      {"EnableExtCtrls", [](TfrmRuntime& h) { h.PSImport_StdCtrls1.EnableExtCtrls = false; },
       "B := nil;", true},
      {"EnableExtCtrls", [](TfrmRuntime& h) { h.PSImport_StdCtrls1.EnableExtCtrls = false; },
       "TTimer.Create(nil).Free;", false},
      {"none", [](TfrmRuntime&) {}, "TTimer.Create(nil).Free;", true},
  };
  for (const Case& c : cases) {
    TfrmRuntime host;
    c.Set(host);
    host.CheckSource({"var B: TBitmap;", "begin", c.Line, "end."});
    EXPECT_EQ(host.LastCompileOk(), c.Compiles) << c.Flag << ": " << c.Line << host.MessageText;
  }
  // Without the forms library the host's Self has no type: nothing compiles.
  TfrmRuntime host;
  host.PSImport_Forms1.EnableForms = false;
  host.CheckSource({"begin", "end."});
  EXPECT_FALSE(host.LastCompileOk());
}

// TColor is declared by the graphics library, after the forms library, and before the host's
// own routines, whose dlgColor returns one.
TEST(ClassImports, TColorComesWithTheGraphicsLibrary) {
  TfrmRuntime host;
  host.CheckSource({"var C: TColor;", "begin", "C := clRed;", "end."});
  EXPECT_TRUE(host.LastCompileOk()) << host.MessageText;
}

// P properties are found on the class that marks them P, never on an ancestor where a sibling
// would find them too; members marked unbound find nothing.
TEST(ClassImports, PublishedPropertiesLiveOnTheirOwnClass) {
  std::vector<classlib::TClassDef> defs = classlib::GraphicsClassDefs(true);
  for (const auto* def : {&classlib::StringsClassDef(), &classlib::StringListClassDef(),
                          &classlib::CollectionClassDef(), &classlib::StreamClassDef()})
    defs.push_back(*def);
  for (const classlib::TClassDef& def : defs) {
    ASSERT_NE(def.Info, nullptr) << def.Name;
    for (const classlib::TPropertyDef& p : def.Properties) {
      bool own = false, anywhere = false;
      for (const executor::TPSClassInfo* c = def.Info; c != nullptr; c = c->Parent)
        for (const executor::TPSPublishedProperty& pp : c->Properties)
          if (executor::FastUppercase(pp.Name) == executor::FastUppercase(p.Name)) {
            anywhere = true;
            own = own || c == def.Info;
          }
      if (p.Binding == classlib::TBinding::Published) {
        EXPECT_TRUE(own) << def.Name << "." << p.Name;
      } else if (p.Binding == classlib::TBinding::Unbound) {
        EXPECT_FALSE(anywhere) << def.Name << "." << p.Name;
      }
    }
  }
}

namespace table {

using namespace classlib;
using enum TBinding;

// A later library's property on an earlier library's class.
bool ReadDoubleCount(executor::TPSExec&, void* self, TPSParams, executor::TPSValueRef result) {
  SetResult(result, 2 * Self<TStringList>(self).Count());
  return true;
}
constexpr TPropertyDef kAdded{"DoubleCount", "Integer", paReadOnly, Accessor, ReadDoubleCount};
bool Longest(executor::TPSExec&, void* self, TPSParams, executor::TPSValueRef result) {
  const TStringList& list = Self<TStringList>(self);
  size_t longest = 0;
  for (int32_t i = 0; i < list.Count(); ++i)
    longest = std::max(longest, list.Get(i).size());
  SetResult(result, static_cast<int32_t>(longest));
  return true;
}
constexpr TMethodDef kAddedMethod{"function Longest: Integer", Static, Longest};

constexpr TClassDef kEarly{"TEarly", "TPersistent", &kPersistentClass, nullptr, {}, {}};
constexpr TClassDef kEarlyMoved{
    "TEarly", "TComponent", &kComponentClass, NewInstance<TComponent>, {}, {}, {}, coReplaceParent};
constexpr TClassDef kLateKept{"TLate", "TComponent", &kComponentClass, NewInstance<TComponent>, {},
                              {}};
constexpr TClassDef kAbstractOne{
    "TAbstractOne", "TComponent", &kComponentClass, NewInstance<TComponent>, {}, {}, {},
    coAbstract};

}  // namespace table

TEST(ClassImports, ClassTableOptions) {
  TfrmRuntime host;
  TPSCustomPlugin plugin;
  plugin.OnCompileImport1 = [](TPSScript& s) {
    compiler::TPSPascalCompiler& comp = s.Comp();
    // Named first so that a type can use it, completed later with its parent.
    classlib::DeclareClassName(comp, "TLate");
    comp.DeclareTypeText("TLateEvent", "procedure(L: TLate)");
    classlib::CompileClass(comp, table::kLateKept);
    classlib::CompileClass(comp, table::kEarly);
    classlib::CompileClass(comp, table::kEarlyMoved);
    classlib::CompileClass(comp, table::kAbstractOne);
    classlib::CompileAddedProperty(comp, "TStringList", table::kAdded);
    classlib::CompileAddedMethod(comp, "TStringList", table::kAddedMethod);
  };
  plugin.OnExecImport1 = [](TPSScript&, executor::TPSRuntimeClassImporter& ri) {
    classlib::ExecClass(ri, table::kLateKept);
    classlib::ExecClass(ri, table::kEarlyMoved);
    classlib::ExecClass(ri, table::kAbstractOne);
    classlib::ExecAddedProperty(ri, "TStringList", table::kAdded);
    classlib::ExecAddedMethod(ri, "TStringList", table::kAddedMethod);
  };
  host.sysScript.Plugins().SetPlugin(host.sysScript.Plugins().Add(), &plugin);
  host.RunSource({"var L: TLate; E: TEarly; A: TAbstractOne; S: TStringList;", "begin",
                  "  L := TLate.Create(nil); L.Name := 'late';",
                  "  E := TEarly.Create(nil); E.Name := 'early';",
                  "  S := TStringList.Create; S.Add('a'); S.Add('bcd');",
                  "  WriteLn(L.Name + ' ' + E.Name + ' ' + IntToStr(S.DoubleCount) + ' ' +",
                  "    IntToStr(S.Longest));", "  A := TAbstractOne.Create(nil);",
                  "  L.Free; E.Free; S.Free; A.Free;", "end."});
  ASSERT_TRUE(host.LastCompileOk()) << host.MessagesAsText();
  // Only the class marked abstract warns, though none of them has a constructor of its own.
  ASSERT_EQ(host.sysScript.MessageCount(), 1u) << host.MessagesAsText();
  EXPECT_EQ(host.sysScript.MessageAt(0).ShortText(), "Abstract Class Construction");
  EXPECT_EQ(host.DebugText(), "\nlate early 4 3");
}

}  // namespace
}  // namespace tarvo::host
