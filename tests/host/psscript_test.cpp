// The script component: compile and execute, registration window, uses handler, plug-in
// order and removal, preprocessor positions and the component's own errors.
#include "host/psscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/markscript.h"

namespace tarvo::host {
namespace {

using executor::TPSValueRef;
using test::gMarks;
using test::Mark;

// Drives a TPSScript component through compiling, running, registration, preprocessing and
// plug-ins by giving it short scripts and reading back gMarks, the message list or a trace of
// calls. CompileLines replaces the script and compiles it; a test then calls Execute or looks at
// the messages. The base fixture clears gMarks and installs an OnCompile handler that registers
// Mark, so a test that assigns its own OnCompile must register Mark again if its script calls it.
// The tests named Plugins build their own components and have neither Mark nor the fixture's
// compiler options.
class ScriptTest : public test::MarkScriptTest {
 protected:
  bool CompileLines(std::vector<std::string> lines) {
    script.Script = std::move(lines);
    return script.Compile();
  }
  // Gives an empty string when there are no messages, so it can be streamed into an assertion
  // without indexing an empty list.
  std::string FirstMessage() const {
    return script.MessageCount() > 0 ? script.MessageAt(0).ShortText() : std::string();
  }
};

TEST_F(ScriptTest, CompilesAndRunsWithAHostRoutine) {
  ASSERT_TRUE(CompileLines({"begin", "  Mark('one');", "  Mark('two');", "end."}));
  EXPECT_TRUE(script.Execute());
  EXPECT_EQ(gMarks, (std::vector<std::string>{"one", "two"}));
  // A component runs its program again, and compiles again, any number of times.
  EXPECT_TRUE(script.Execute());
  ASSERT_TRUE(CompileLines({"begin Mark('three'); end."}));
  EXPECT_TRUE(script.Execute());
  // gMarks is not cleared between runs: two marks from each of the two runs of the first program
  // and one from the second make 2 + 2 + 1 = 5.
  EXPECT_EQ(gMarks.size(), 5u);
}

TEST_F(ScriptTest, ExecuteAfterAFailedCompileRunsNothingButRaisesBothEvents) {
  std::vector<std::string> events;
  script.OnExecute = [&](TPSScript&) { events.push_back("execute"); };
  script.OnAfterExecute = [&](TPSScript&) { events.push_back("after"); };
  // A good program comes first, so that 'old' would show up in gMarks if the failed compile below
  // left it runnable.
  ASSERT_TRUE(CompileLines({"begin Mark('old'); end."}));
  ASSERT_FALSE(CompileLines({"begin Mark('new') Mark('x'); end."}));
  EXPECT_FALSE(script.Execute());
  EXPECT_TRUE(gMarks.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"execute", "after"}));
  EXPECT_FALSE(script.BindVariable("SELF", nullptr));
}

// Relies on the fixture's options, which let a script leave out begin and end; with them no lines
// at all still make a program.
TEST_F(ScriptTest, EmptyScriptCompilesToAnEmptyProgram) {
  EXPECT_TRUE(CompileLines({}));
  EXPECT_TRUE(script.Execute());
}

TEST_F(ScriptTest, RunTimeErrorMakesExecuteFalse) {
  // z is never assigned and starts at zero, so the division compiles and fails only when it runs.
  // The missing mark shows that the run stops at that statement.
  ASSERT_TRUE(
      CompileLines({"var z: Integer;", "begin", "  z := 1 div z;", "  Mark('after');", "end."}));
  EXPECT_FALSE(script.Execute());
  EXPECT_TRUE(gMarks.empty());
  // The error stays readable on the executor after Execute has returned.
  EXPECT_EQ(script.Exec().PendingError(), executor::TIFException::ErDivideByZero);
}

TEST_F(ScriptTest, UnknownUnitIsAnUnknownIdentifier) {
  EXPECT_FALSE(CompileLines({"uses Foo;", "begin end."}));
  ASSERT_EQ(script.MessageCount(), 1u);
  EXPECT_EQ(FirstMessage(), "Unknown identifier 'FOO'");
}

TEST_F(ScriptTest, SuppliedUnitIsCompiledIntoTheScript) {
  std::string asked;
  script.UsePreProcessor = true;
  script.SetMainFileName("main.tarvo");
  script.OnFindUnknownFile = [&](TPSScript&, const std::string& orgin, std::string& fileName,
                                 std::string& output) {
    // fileName works in both directions: it arrives holding the unit's name and leaves holding the
    // file's name, so it has to be noted before the next line overwrites it.
    asked = orgin + "|" + fileName;
    fileName = "helpers.pas";
    // The unit's body calls Mark, so this also shows that supplied units see the routines the host
    // registered.
    output =
        "unit Helpers;\r\ninterface\r\nprocedure Twice(const s: String);\r\n"
        "implementation\r\nprocedure Twice(const s: String);\r\nbegin\r\n  Mark(s);\r\n"
        "  Mark(s);\r\nend;\r\nend.\r\n";
    return true;
  };
  ASSERT_TRUE(CompileLines({"uses Helpers;", "begin", "  Twice('x');", "end."})) << FirstMessage();
  // The origin is empty although a main file name is set, and the unit name comes in capitals
  // without an extension.
  EXPECT_EQ(asked, "|HELPERS");
  EXPECT_TRUE(script.Execute());
  EXPECT_EQ(gMarks, (std::vector<std::string>{"x", "x"}));
}

TEST_F(ScriptTest, MessageInASuppliedUnitCarriesTheUnitsPosition) {
  script.UsePreProcessor = true;
  script.SetMainFileName("main.tarvo");
  script.OnFindUnknownFile = [&](TPSScript&, const std::string&, std::string& fileName,
                                 std::string& output) {
    fileName = "helpers.pas";
    // The faulty declaration is the fourth line of this text, after unit, interface and
    // implementation. The main script has only three lines, so row 4 cannot be a position in it.
    output = "unit Helpers;\r\ninterface\r\nimplementation\r\nvar x: NoType;\r\nend.\r\n";
    return true;
  };
  EXPECT_FALSE(CompileLines({"", "uses Helpers;", "begin end."}));
  // Further messages may follow the first one; only the first has its position checked.
  ASSERT_GE(script.MessageCount(), 1u);
  const auto& m = script.MessageAt(0);
  EXPECT_EQ(m.ModuleName(), "helpers.pas");
  EXPECT_EQ(m.Row(), 4u);
}

TEST_F(ScriptTest, RegistrationIsClosedOutsideCompilation) {
  // Nothing is being compiled yet, so both calls return false instead of throwing. Registration
  // belongs in a handler that Compile raises, such as OnCompile.
  EXPECT_FALSE(script.RegisterFunction(Mark, "procedure Late(const s: String);"));
  EXPECT_FALSE(script.RegisterVariable("Late", "Integer"));
  // Nothing of the refused registration reaches the next compilation.
  EXPECT_FALSE(CompileLines({"begin Late('x'); end."}));
  EXPECT_EQ(FirstMessage(), "Unknown identifier 'Late'");
}

TEST_F(ScriptTest, RegisteredVariableIsExportedAndBindable) {
  // This takes the place of the fixture's handler, hence the repeated registration of Mark.
  script.OnCompile = [](TPSScript& s) {
    s.RegisterFunction(Mark, "procedure Mark(const s: String);");
    EXPECT_TRUE(s.RegisterVariable("Counter", "Integer"));
  };
  ASSERT_TRUE(CompileLines({"begin Counter := 3; end."}));
  // The script never declares Counter, yet the executor finds it, and finds it under a spelling
  // with different case.
  EXPECT_NE(script.Exec().FindVarNumber("counter"), executor::kNoVar);
  EXPECT_TRUE(script.Execute());
  EXPECT_FALSE(script.BindVariable("NoSuchVariable", nullptr));
}

TEST_F(ScriptTest, ComponentErrorsHaveTheirTexts) {
  std::string code;
  try {
    script.CompiledCode(code);
    // FAIL records the failure and returns from the test rather than throwing, so the catch below
    // cannot swallow it.
    FAIL() << "no output yet";
  } catch (const EPSScript& e) {
    EXPECT_STREQ(e.what(), "Script is not compiled");
  }
  try {
    script.Stop();
    FAIL() << "nothing runs";
  } catch (const EPSScript& e) {
    EXPECT_STREQ(e.what(), "Not running");
  }
  ASSERT_TRUE(CompileLines({"begin end."}));
  script.CompiledCode(code);
  EXPECT_EQ(code.substr(0, 4), "KVBX");
}

// A script that reaches the host, which starts the component again while it runs.
// OnLine hears every source line from the moment it is assigned, also when a routine the
// script calls assigns it.
TEST_F(ScriptTest, OnLineHearsEveryLineOnceAssigned) {
  // The host routine is a lambda without captures, passed in the same place as the plain function
  // Mark. Static variables are how it reaches the component and the counter.
  static TPSScript* self = nullptr;
  static int lines = 0;
  self = &script;
  script.OnCompile = [](TPSScript& s) {
    s.RegisterFunction(Mark, "procedure Mark(const s: String);");
    s.RegisterFunction(
        [](executor::TPSExec&, void*, std::span<const TPSValueRef>, TPSValueRef) {
          self->OnLine = [](TPSScript&) { ++lines; };
          return true;
        },
        "procedure Listen;");
  };
  ASSERT_TRUE(CompileLines({"var I: Integer;", "begin", "  Mark('a');", "  Listen;",
                            "  for I := 1 to 3 do", "    Mark('b');", "end."}));
  lines = 0;
  EXPECT_TRUE(script.Execute());
  const int fromListen = lines;
  // OnLine is still assigned after the first run, so the second run counts from its first line
  // instead of from Listen.
  lines = 0;
  EXPECT_TRUE(script.Execute());
  // Assigned from the start: also the lines of Mark('a') and Listen.
  EXPECT_EQ(lines, fromListen + 2);
  EXPECT_GE(fromListen, 4);  // at least the loop's three passes and the end
}

TEST_F(ScriptTest, ExecuteWhileRunningIsRefused) {
  static TPSScript* running = nullptr;
  static std::string refusal;
  running = &script;
  // A static keeps its value if the test is repeated in the same process, so an earlier refusal
  // must not be left to satisfy the check.
  refusal.clear();
  script.OnCompile = [](TPSScript& s) {
    s.RegisterFunction(
        [](executor::TPSExec&, void*, std::span<const TPSValueRef>, TPSValueRef) {
          // The exception is caught inside the host routine, so the outer run carries on and its
          // Execute can still return true.
          try {
            running->Execute();
          } catch (const EPSScript& e) {
            refusal = e.what();
          }
          return true;
        },
        "procedure Again;");
  };
  ASSERT_TRUE(CompileLines({"begin Again; end."}));
  EXPECT_TRUE(script.Execute());
  EXPECT_EQ(refusal, "Script engine already running");
}

TEST_F(ScriptTest, IncludeMessagesCarryTheIncludeFilesPosition) {
  script.UsePreProcessor = true;
  script.SetMainFileName("main.tarvo");
  script.OnNeedFile = [](TPSScript&, const std::string&, std::string& fileName,
                         std::string& output) {
    // Answers only for the exact name written in the directive; false means the file was not
    // supplied.
    if (fileName != "part.inc") return false;
    output = "procedure P;\r\nbegin\r\n  Mark('a')\r\n  Mark('b');\r\nend;\r\n";
    return true;
  };
  EXPECT_FALSE(CompileLines({"", "", "{$I part.inc}", "begin P; end."}));
  ASSERT_EQ(script.MessageCount(), 1u);
  const auto& m = script.MessageAt(0);
  EXPECT_EQ(m.ModuleName(), "part.inc");
  // The semicolon is missing after Mark('a') in row 3, but the compiler notices at the next token,
  // Mark('b'), in row 4 after two blanks: column 3. The directive itself stands in row 3 of the
  // main script.
  EXPECT_EQ(m.Row(), 4u);
  EXPECT_EQ(m.Col(), 3u);
}

TEST_F(ScriptTest, DefinesReachThePreprocessor) {
  script.UsePreProcessor = true;
  // The define has to be in place before compiling; without it the preprocessor would drop the
  // Mark line and gMarks would stay empty.
  script.Defines = {"LOUD"};
  ASSERT_TRUE(CompileLines({"begin", "{$IFDEF LOUD}", "Mark('loud');", "{$ENDIF}", "end."}));
  EXPECT_TRUE(script.Execute());
  EXPECT_EQ(gMarks, std::vector<std::string>{"loud"});
}

// ---- plug-ins ----

class TracingPlugin : public TPSPlugin {
 public:
  // Plug-ins of one test share the trace, which puts their calls in one common order. The vector
  // is held by reference and must outlive the plug-in.
  TracingPlugin(std::string name, std::vector<std::string>& trace) : fTrace(trace) {
    Name = std::move(name);
  }
  void CompOnUses(TPSScript&) override { Note("CompOnUses"); }
  void ExecOnUses(TPSScript&) override { Note("ExecOnUses"); }
  void CompileImport1(TPSScript&) override { Note("CompileImport1"); }
  void CompileImport2(TPSScript&) override { Note("CompileImport2"); }
  void ExecImport1(TPSScript&, executor::TPSRuntimeClassImporter&) override { Note("ExecImport1"); }
  void ExecImport2(TPSScript&, executor::TPSRuntimeClassImporter&) override { Note("ExecImport2"); }

 private:
  void Note(const char* op) { fTrace.push_back(Name + "." + op); }
  std::vector<std::string>& fTrace;
};

TEST_F(ScriptTest, PluginsAndEventsRunInTheirOrderAndEmptyItemsAreSkipped) {
  std::vector<std::string> trace;
  TracingPlugin a("A", trace);
  TracingPlugin b("B", trace);
  script.Plugins().SetPlugin(script.Plugins().Add(), &a);
  // The empty item sits between the two plug-ins, so skipping it must not end the walk through the
  // list.
  script.Plugins().Add();  // no plug-in
  script.Plugins().SetPlugin(script.Plugins().Add(), &b);
  script.OnExecImport = [&](TPSScript&, executor::TPSExec&, executor::TPSRuntimeClassImporter&) {
    trace.push_back("OnExecImport");
  };
  script.OnCompImport = [&](TPSScript&, compiler::TPSPascalCompiler&) {
    trace.push_back("OnCompImport");
  };
  // Replaces the fixture's handler, so Mark is unknown here; the script does not call it.
  script.OnCompile = [&](TPSScript&) { trace.push_back("OnCompile"); };
  ASSERT_TRUE(CompileLines({"begin end."}));
  // A step runs for A and then B before the next step begins. The executor's side is finished
  // before the compiler's side starts, and each import event falls between the first and second
  // import step of its side.
  EXPECT_EQ(trace, (std::vector<std::string>{"A.ExecImport1", "B.ExecImport1", "OnExecImport",
                                             "A.ExecImport2", "B.ExecImport2", "A.ExecOnUses",
                                             "B.ExecOnUses", "A.CompOnUses", "B.CompOnUses",
                                             "A.CompileImport1", "B.CompileImport1", "OnCompImport",
                                             "A.CompileImport2", "B.CompileImport2", "OnCompile"}));
  // Skipped during compilation, the empty item still takes up index 1, which leaves B at index 2.
  EXPECT_EQ(script.Plugins().Items(1).DisplayName(), "<nil>");
  EXPECT_EQ(script.Plugins().Items(2).DisplayName(), "B");
}

TEST_F(ScriptTest, ErrorRecordedDuringSystemImportFailsTheCompilation) {
  script.OnCompile = [](TPSScript& s) {
    // The script itself is correct, so only this recorded error can make Compile return false.
    s.Comp().MakeError({}, compiler::ecCustomError, "host registration failed");
  };
  EXPECT_FALSE(CompileLines({"begin end."}));
  EXPECT_EQ(FirstMessage(), "host registration failed");
}

TEST(Plugins, DestroyedPluginLeavesEveryList) {
  std::vector<std::string> trace;
  TPSScript first;
  TPSScript second;
  TracingPlugin keep("Keep", trace);
  {
    // Gone stands twice in the first list, around Keep, and once in the second. Leaving the block
    // destroys it, which must take out both entries of one list and reach the other component too.
    TracingPlugin gone("Gone", trace);
    first.Plugins().SetPlugin(first.Plugins().Add(), &gone);
    first.Plugins().SetPlugin(first.Plugins().Add(), &keep);
    first.Plugins().SetPlugin(first.Plugins().Add(), &gone);
    second.Plugins().SetPlugin(second.Plugins().Add(), &gone);
  }
  ASSERT_EQ(first.Plugins().Count(), 1u);
  EXPECT_EQ(first.Plugins().Items(0).Plugin(), &keep);
  EXPECT_EQ(second.Plugins().Count(), 0u);
  // This component has no relaxed options, so the script is written with its begin and end.
  first.Script = {"begin end."};
  ASSERT_TRUE(first.Compile());
  EXPECT_EQ(trace.front(), "Keep.ExecImport1");
}

TEST(Plugins, CustomPluginRaisesItsEvents) {
  TPSCustomPlugin plugin;
  std::vector<std::string> seen;
  // Only two events are assigned; compiling must pass over the unassigned ones. They are also
  // assigned in the reverse of the order in which they are raised.
  plugin.OnCompOnUses = [&](TPSScript&) { seen.push_back("CompOnUses"); };
  plugin.OnExecImport2 = [&](TPSScript&, executor::TPSRuntimeClassImporter&) {
    seen.push_back("ExecImport2");
  };
  TPSScript script;
  script.Plugins().SetPlugin(script.Plugins().Add(), &plugin);
  script.Script = {"begin end."};
  ASSERT_TRUE(script.Compile());
  EXPECT_EQ(seen, (std::vector<std::string>{"ExecImport2", "CompOnUses"}));
}

}  // namespace
}  // namespace tarvo::host
