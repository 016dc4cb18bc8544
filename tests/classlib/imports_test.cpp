// The standard libraries as the host registers them: unbound members fail the load, classes
// without objects of their own warn and fail at run time, and the plug-in flags decide
// which classes scripts see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/executor/errors.h"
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
    const std::string text =
        RunText(host, {"var C: TComponent;", "begin", std::string(call) + ";", "end."});
    EXPECT_EQ(host.sysScript.MessageCount(), 0u) << call;
    EXPECT_EQ(host.sysScript.Exec().PendingError(), TIFException::erCannotImport) << call;
    EXPECT_TRUE(text.starts_with("Cannot Import")) << text;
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

}  // namespace
}  // namespace tarvo::host
