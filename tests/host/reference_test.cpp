// The reference read from the registrations: every registered name has a description, no
// description names something unregistered, and the declarations are the ones scripts see.
#include "host/reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/classlib/registration.h"
#include "host/runtime.h"

namespace tarvo::host {
namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names)
    text += "\n  " + n;
  return text;
}

// Fails for every name a developer registered without writing its description beside the
// registration (builtins/*.cpp: the Doc field of the routine's table entry; class tables:
// a TDocDef entry; constants and types: the Doc of their table).
TEST(Reference, EveryRegisteredNameHasADescription) {
  const TReference ref = BuildReference();
  ASSERT_FALSE(ref.Entries.empty());
  const std::vector<std::string> missing = UndescribedNames(ref);
  EXPECT_TRUE(missing.empty()) << "registered without a description:" << Joined(missing);
}

TEST(Reference, NoDescriptionNamesAnythingUnregistered) {
  const TReference ref = BuildReference();
  EXPECT_TRUE(ref.StrayDocs.empty()) << "described but not registered:" << Joined(ref.StrayDocs);
}

// The routines the host and the libraries declare are read when a script first names them: in
// every configuration of the plug-ins that compiles, each of them reads without a fault.
TEST(Reference, EveryDeclarationKeptForLaterReads) {
  const std::vector<void (*)(TfrmRuntime&)> configurations = {
      [](TfrmRuntime&) {},
      [](TfrmRuntime& h) { h.PSImport_Classes1.EnableStreams = false; },
      [](TfrmRuntime& h) { h.PSImport_Controls1.EnableStreams = false; },
      [](TfrmRuntime& h) { h.PSImport_Controls1.EnableControls = false; },
      [](TfrmRuntime& h) { h.PSImport_Forms1.EnableMenus = false; },
      [](TfrmRuntime& h) { h.PSImport_StdCtrls1.EnableExtCtrls = false; },
  };
  for (size_t i = 0; i < configurations.size(); ++i) {
    TfrmRuntime host;
    configurations[i](host);
    host.sysScript.Script = {"begin", "end."};
    ASSERT_TRUE(host.sysScript.Compile()) << i;
    EXPECT_TRUE(host.sysScript.Comp().ReadAllDeferred()) << i;
  }
}

const TRefEntry* Find(const TReference& ref, TRefKind kind, const std::string& name, int nth = 1) {
  for (const TRefEntry& e : ref.Entries)
    if (e.Kind == kind && e.Name == name && --nth == 0) return &e;
  return nullptr;
}

TEST(Reference, DeclarationsAreTheOnesScriptsSee) {
  struct Case {
    TRefKind Kind;
    const char* Name;
    int Nth;
    const char* Declaration;
    const char* Group;
  };
  const Case cases[] = {
      // The registered text, on one line with its final semicolon.
      {TRefKind::Routine, "listCopy", 1, "procedure listCopy(var From, ToLst : TStringList);",
       "String lists"},
      {TRefKind::Routine, "strReturnSystemDir", 1,
       "function strReturnSystemDir(const DirName : String) : String;", "System information"},
      // Untyped parameters come from the compiler's table.
      {TRefKind::Routine, "Length", 1, "function Length(s): Integer;", "Arrays and ordinals"},
      {TRefKind::Routine, "Inc", 1, "procedure Inc(var x);", "Arrays and ordinals"},
      // Two registrations of one name are two entries.
      {TRefKind::Routine, "DateToStr", 1, "function DateToStr(D: TDateTime): String;",
       "Dates and times"},
      {TRefKind::Routine, "DateToStr", 2, "function DateToStr(Date: TDateTime): string;",
       "Dates and times"},
      {TRefKind::Constant, "al_Bottom", 1, "const al_Bottom = 0;", "Script and host"},
      {TRefKind::Constant, "al_Bottom", 2, "const al_Bottom = 5;", "Script and host"},
      {TRefKind::Constant, "toString", 1, "const toString = #2;", "Streams"},
      {TRefKind::Constant, "scr_Path", 1, "const scr_Path: String;", "Script and host"},
      {TRefKind::Type, "TDuplicates", 1, "type TDuplicates = (dupIgnore, dupAccept, dupError);",
       "String lists"},
      {TRefKind::Type, "Integer", 1, "type Integer = LongInt;", "Types"},
      {TRefKind::Type, "TRect", 1,
       "type TRect = record Left: Integer; Top: Integer; Right: Integer; Bottom: Integer; end;",
       "Classes"},
      {TRefKind::Type, "TNotifyEvent", 1, "type TNotifyEvent = procedure(Sender: TObject);",
       "Classes"},
      {TRefKind::Class, "TStringList", 1, "type TStringList = class(TStrings);", "String lists"},
      {TRefKind::Interface, "IDispatch", 1, "type IDispatch = interface(IUnknown);", "Types"},
      {TRefKind::Variable, "Self", 1, "var Self: TFORM;", "Script and host"},
  };
  const TReference ref = BuildReference();
  for (const Case& c : cases) {
    const TRefEntry* e = Find(ref, c.Kind, c.Name, c.Nth);
    ASSERT_NE(e, nullptr) << c.Name << " #" << c.Nth;
    EXPECT_EQ(e->Declaration, c.Declaration) << c.Name;
    EXPECT_EQ(e->Group, c.Group) << c.Name;
  }
  // Enumeration values are part of their type, not constants of their own.
  EXPECT_EQ(Find(ref, TRefKind::Constant, "dupIgnore"), nullptr);
  // Names only the compiler uses stay out.
  EXPECT_EQ(Find(ref, TRefKind::Type, "!NotificationVariant"), nullptr);
}

TEST(Reference, ClassesCarryTheirMembersInRegistrationOrder) {
  const TReference ref = BuildReference();
  const TRefEntry* strings = Find(ref, TRefKind::Class, "TStrings");
  ASSERT_NE(strings, nullptr);
  ASSERT_GE(strings->Members.size(), 3u);
  EXPECT_EQ(strings->Members[0].Declaration, "function Add(S: string): Integer;");
  EXPECT_EQ(strings->Members[1].Declaration, "procedure Append(S: string);");
  const auto count = std::find_if(strings->Members.begin(), strings->Members.end(),
                                  [](const TRefEntry& m) { return m.Name == "Count"; });
  ASSERT_NE(count, strings->Members.end());
  EXPECT_EQ(count->Declaration, "property Count: Integer; read only");
  const auto values = std::find_if(strings->Members.begin(), strings->Members.end(),
                                   [](const TRefEntry& m) { return m.Name == "Values"; });
  ASSERT_NE(values, strings->Members.end());
  EXPECT_EQ(values->Declaration, "property Values[Index: String]: String;");
}

bool NoCall(executor::TPSExec&, void*, std::span<const executor::TPSValueRef>,
            executor::TPSValueRef) {
  return true;
}

constexpr classlib::TDocDef kExtraDocs[] = {
    {"", "A class of the test; it has no fileMissing."},
    {"Nothing", "Describes a member the class does not have."},
};

constexpr classlib::TClassDef kExtraClass{"TExtra", "TObject", nullptr,          nullptr,   {},
                                          {},       {},        classlib::coNone, kExtraDocs};

// A host that registers a routine without a description and a class whose descriptions name a
// member it lacks and a routine nobody registers: the reference reports all three.
TEST(Reference, ReportsMissingAndStrayDescriptions) {
  TfrmRuntime host;
  host.sysScript.OnCompile = [&host](TPSScript& s) {
    host.sysScriptCompile(s);
    s.RegisterFunction(NoCall, "procedure Undescribed;");
    classlib::CompileClass(s.Comp(), kExtraClass);
  };
  const TReference ref = ReadReference(host);
  EXPECT_EQ(UndescribedNames(ref), std::vector<std::string>{"Undescribed"});
  EXPECT_EQ(ref.StrayDocs, (std::vector<std::string>{"TExtra.Nothing (a member the class lacks)",
                                                     "fileMissing (named by the description of "
                                                     "TExtra)"}));
  const TRefEntry* extra = Find(ref, TRefKind::Class, "TExtra");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->Doc, "A class of the test; it has no fileMissing.");
}

}  // namespace
}  // namespace tarvo::host
