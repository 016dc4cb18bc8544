// Scripts calling routines of shared libraries: the test library built beside these tests,
// the C and math libraries; loading at once or at the first call, the errors of a missing
// library or routine, and the release of libraries with their executor.
#include "engine/executor/dllimport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/executor/errors.h"
#include "host/dllplugin.h"
#include "host/psscript.h"
#include "tests/host/markscript.h"

namespace tarvo::host {
namespace {

using executor::TIFException;
using test::gMarks;

// Each test compiles a small script whose external declarations name routines of a shared library,
// runs it in the fixture's executor and compares what the script passed to Mark, gathered in
// gMarks, with the expected strings. Ext writes the tail of a declaration, and Run compiles and
// executes in one step. Tests that care when a library loads, or which stage fails, call Compile
// and Execute separately. Failures are read from the executor's pending error, and dlopen tells
// whether the library is in the process.
const std::string kLib = TARVO_DLL_TEST_LIB;

// True when the test library is in the process now: the probe adds no reference of its own.
bool TestLibraryLoaded() {
  // With RTLD_NOLOAD a handle comes back only when the library is already loaded. That success
  // still raises its reference count, so without the dlclose below the library would outlive its
  // executor and the later checks for its absence would fail.
  void* handle = dlopen(kLib.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// "name@<test library> cdecl" with [options] after the convention.
std::string Ext(const std::string& name, const std::string& options = {}) {
  // The closing semicolon lets declarations be joined directly. Ext("tl_add", "delayload") ends in
  // "cdecl delayload';", and with no options nothing follows the convention.
  return "external '" + name + "@" + kLib + " cdecl" + (options.empty() ? "" : " " + options) +
         "';";
}

class DllScript : public test::MarkScriptTest {
 protected:
  void SetUp() override {
    MarkScriptTest::SetUp();
    // The script keeps a pointer to the fixture's plugin, registered here before a test compiles
    // its first external declaration.
    script.Plugins().SetPlugin(script.Plugins().Add(), &plugin);
  }
  bool Compile(const std::string& text) {
    // The whole program goes in as one list entry, line breaks included, and replaces the previous
    // script.
    script.Script = {text};
    return script.Compile();
  }
  // Compiles and runs; false (with the reason in the failure text) when either fails.
  ::testing::AssertionResult Run(const std::string& text) {
    // A library that fails to load makes Compile return false with no compiler message, so the
    // executor's pending error is added to the failure text as well.
    if (!Compile(text))
      return ::testing::AssertionFailure()
             << "compile: " << (script.MessageCount() ? script.MessageAt(0).ShortText() : "")
             << " / " << ErrorNow();
    if (!script.Execute()) return ::testing::AssertionFailure() << "run: " << ErrorNow();
    return ::testing::AssertionSuccess();
  }
  std::string ErrorNow() const {
    // The parameter completes the text for errors that carry one, such as the library name after
    // "Cannot Import dll:".
    return executor::ErrorText(script.Exec().PendingError(), script.Exec().PendingParam());
  }

  TPSDllPlugin plugin;
};

struct CallCase {
  std::string Declarations;
  // What it must contain depends on the test: the first loop adds "begin" itself, while the second
  // leaves it to the case, which declares variables in front of it. Both append "end.".
  std::string Body;
  std::vector<std::string> Marks;
};

TEST_F(DllScript, PassesAndReturnsEveryKindOfValue) {
  // The 64-bit product, 9000000000, does not fit in 32 bits, so a truncated argument or result
  // would show. tl_many gives 36 from the weighted ones, 4 from the eight halves and 200 from the
  // ninth double, 240 in all. The null pointer of tl_nothing arrives as an empty text, and the
  // wide greeting is expected in UTF-8.
  const CallCase cases[] = {
      {"function tl_add(a, b: Integer): Integer; " + Ext("tl_add"),
       "Mark(IntToStr(tl_add(40, 2))); Mark(IntToStr(tl_add(-5, 2)));",
       {"42", "-3"}},
      {"function tl_mul64(a, b: Int64): Int64; " + Ext("tl_mul64"),
       "Mark(IntToStr(tl_mul64(3000000000, 3)));",
       {"9000000000"}},
      {"function tl_scale(x, f: Double): Double; " + Ext("tl_scale"),
       "Mark(FloatToStr(tl_scale(1.5, 3)));",
       {"4.5"}},
      {"function tl_half(x: Single): Single; " + Ext("tl_half"),
       "Mark(FloatToStr(tl_half(5)));",
       {"2.5"}},
      {"function tl_third(x: Extended): Extended; " + Ext("tl_third"),
       "Mark(FloatToStr(tl_third(4.5)));",
       {"1.5"}},
      {"function tl_is_even(n: Integer): Boolean; " + Ext("tl_is_even"),
       "if tl_is_even(4) then Mark('even'); if not tl_is_even(7) then Mark('odd');",
       {"even", "odd"}},
      {"function tl_negate16(n: SmallInt): SmallInt; " + Ext("tl_negate16"),
       "Mark(IntToStr(tl_negate16(-300)));",
       {"300"}},
      {"function tl_next_char(c: Char): Char; " + Ext("tl_next_char"),
       "Mark(tl_next_char('a'));",
       {"b"}},
      {"function tl_many(a1, a2, a3, a4, a5, a6, a7, a8: Integer; d1, d2, d3, d4, d5, d6, d7, d8, "
       "d9: Double): Double; " +
           Ext("tl_many"),
       "Mark(FloatToStr(tl_many(1, 1, 1, 1, 1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, "
       "2)));",
       {"240"}},
      {"function tl_greeting: String; " + Ext("tl_greeting") + "function tl_nothing: PChar; " +
           Ext("tl_nothing"),
       "Mark(tl_greeting); Mark('[' + tl_nothing + ']');",
       {"hello from C", "[]"}},
      {"function tl_reverse(s: String): String; " + Ext("tl_reverse"),
       "Mark(tl_reverse('abc')); Mark(tl_reverse(''));",
       {"cba", ""}},
      {"function tl_wide_length(s: WideString): Integer; " + Ext("tl_wide_length") +
           "function tl_wide_greeting: UnicodeString; " + Ext("tl_wide_greeting"),
       "Mark(IntToStr(tl_wide_length('abcd'))); Mark(tl_wide_greeting);",
       {"4", "wide \xC3\xA9"}},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.Declarations);
    // Marks pile up across runs, so those of the previous case must go first.
    gMarks.clear();
    ASSERT_TRUE(Run(c.Declarations + "\nbegin " + c.Body + " end."));
    EXPECT_EQ(gMarks, c.Marks);
  }
}

TEST_F(DllScript, VarParametersReceiveWhatTheRoutineWrote) {
  // Doubling 1.25 twice gives 5 only if the first result was written back before the second call.
  // For tl_fill, ten dots give a size of 11, enough for "filled" and its 0 byte; three dots give
  // 4, which leaves room for "fil".
  const CallCase cases[] = {
      {"procedure tl_set_int(var v: Integer; x: Integer); " + Ext("tl_set_int"),
       "var i: Integer; begin tl_set_int(i, 77); Mark(IntToStr(i));",
       {"77"}},
      {"procedure tl_twice(var d: Double); " + Ext("tl_twice"),
       "var d: Double; begin d := 1.25; tl_twice(d); tl_twice(d); Mark(FloatToStr(d));",
       {"5"}},
      {"procedure tl_swap64(var a, b: Int64); " + Ext("tl_swap64"),
       "var a, b: Int64; begin a := 1; b := 5000000000; tl_swap64(a, b); "
       "Mark(IntToStr(a) + ' ' + IntToStr(b));",
       {"5000000000 1"}},
      // A var text is a buffer as long as the text and its 0 byte: the routine writes no
      // further than the script sized it, and the text ends at the first 0 byte written.
      {"procedure tl_fill(var s: String; size: Integer); " + Ext("tl_fill"),
       "var s: String; begin s := '..........'; tl_fill(s, Length(s) + 1); Mark(s); "
       "s := '...'; tl_fill(s, Length(s) + 1); Mark(s);",
       {"filled", "fil"}},
      // A value text is a copy: what the routine does to it stays there.
      {"function tl_scribble(s: String): Integer; " + Ext("tl_scribble"),
       "var s: String; begin s := 'keep'; Mark(IntToStr(tl_scribble(s))); Mark(s);",
       {"4", "keep"}},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.Declarations);
    gMarks.clear();
    ASSERT_TRUE(Run(c.Declarations + "\n" + c.Body + " end."));
    EXPECT_EQ(gMarks, c.Marks);
  }
}

TEST_F(DllScript, RecordsAndArraysTravelByAddress) {
  // The script's record must match TestPoint in the test library field by field: two 32-bit
  // integers, then a double. An open array is one parameter in the script but two in the C
  // routine, the address and the highest index.
  const std::string decls =
      "type TPoint = record X, Y: Integer; Weight: Double; end;\n"
      "function tl_point_sum(p: TPoint): Double; " +
      Ext("tl_point_sum") + "\nprocedure tl_point_move(var p: TPoint; dx, dy: Integer); " +
      Ext("tl_point_move") + "\nfunction tl_sum(a: array of Integer): Int64; " + Ext("tl_sum") +
      "\nprocedure tl_square_all(var a: array of Integer); " + Ext("tl_square_all") +
      "\nfunction tl_high(a: array of Double): Int64; " + Ext("tl_high") +
      "\nvar p: TPoint; a: array of Integer; e: array of Double;\n";
  ASSERT_TRUE(Run(decls +
                  "begin p.X := 1; p.Y := 2; p.Weight := 0.5; Mark(FloatToStr(tl_point_sum(p)));\n"
                  "tl_point_move(p, 10, 20); Mark(IntToStr(p.X) + ' ' + IntToStr(p.Y) + ' ' + "
                  "FloatToStr(p.Weight));\n"
                  "SetArrayLength(a, 3); a[0] := 2; a[1] := 3; a[2] := 4;\n"
                  "Mark(IntToStr(tl_sum(a))); tl_square_all(a);\n"
                  "Mark(IntToStr(a[0]) + ' ' + IntToStr(a[1]) + ' ' + IntToStr(a[2]));\n"
                  "Mark(IntToStr(tl_high(e)));\n"
                  "end."));
  // 1 + 2 + 0.5 is 3.5, and the move leaves 11, 22 and the weight -1 in the script's own record.
  // The array sums to 9 before it is squared in place. The array e was never sized, so its highest
  // index is -1.
  EXPECT_EQ(gMarks, (std::vector<std::string>{"3.5", "11 22 -1", "9", "4 9 16", "-1"}));
}

TEST_F(DllScript, CallsRoutinesOfTheSystemLibraries) {
  // The script's name for a routine may differ from the exported one, as LibCos does from cos, and
  // getpid shows that the convention may be left out. The process id varies, so only its sign is
  // tested.
  ASSERT_TRUE(
      Run("function LibCos(x: Double): Double; external 'cos@libm.so.6 cdecl';\n"
          "function strlen(s: PChar): Integer; external 'strlen@libc.so.6 cdecl';\n"
          "function getpid: Integer; external 'getpid@libc.so.6';\n"
          "begin Mark(FloatToStr(LibCos(0))); Mark(IntToStr(strlen('four')));\n"
          "if getpid > 0 then Mark('pid'); end."));
  EXPECT_EQ(gMarks, (std::vector<std::string>{"1", "4", "pid"}));
}

TEST_F(DllScript, AMissingLibraryOrRoutineFailsTheLoad) {
  const struct {
    std::string Text;
    std::string Error;
  } cases[] = {
      {"procedure P; external 'p@libtarvo-not-there.so cdecl';",
       "Cannot Import dll:libtarvo-not-there.so"},
      {"procedure P; external 'no_such_routine@" + kLib + " cdecl';", "Cannot Import dll:" + kLib},
      {"procedure P; external 'p@ cdecl';", "Cannot Import dll:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_FALSE(Compile(c.Text + "\nbegin P; end."));
    // The failure is an error at the declaration, like any compiler message.
    ASSERT_EQ(script.MessageCount(), 1u);
    EXPECT_EQ(script.MessageAt(0).ShortText(), c.Error);
    EXPECT_EQ(script.MessageAt(0).Row(), 1u);
    EXPECT_EQ(script.MessageAt(0).Col(), 11u);
    EXPECT_EQ(script.Exec().PendingError(), TIFException::ErNoError);
    EXPECT_FALSE(script.Execute());
  }
}

TEST_F(DllScript, ADelayLoadedMissingRoutineFailsEachCall) {
  // With delayload the missing routine goes unnoticed at compile time. The script catches the
  // first failure and calls again; the second failure is uncaught and ends the run before the last
  // Mark.
  ASSERT_TRUE(Compile("procedure P; external 'no_such_routine@" + kLib +
                      " cdecl delayload';\n"
                      "begin Mark('before'); try P; except Mark('first'); end;\n"
                      "P; Mark('not reached'); end."));
  EXPECT_FALSE(script.Execute());
  EXPECT_EQ(gMarks, (std::vector<std::string>{"before", "first"}));
  EXPECT_EQ(script.Exec().PendingError(), TIFException::erCouldNotCallProc);
}

TEST_F(DllScript, ADelayLoadedLibraryLoadsAtTheFirstCallAndGoesWithTheExecutor) {
  // The later checks mean something only if nothing in the process holds the library yet.
  ASSERT_FALSE(TestLibraryLoaded());
  ASSERT_TRUE(Compile("function tl_add(a, b: Integer): Integer; " + Ext("tl_add", "delayload") +
                      "\nbegin Mark(IntToStr(tl_add(1, 2))); end."));
  EXPECT_FALSE(TestLibraryLoaded());
  ASSERT_TRUE(script.Execute());
  EXPECT_EQ(gMarks, (std::vector<std::string>{"3"}));
  // The executor keeps the library after the run has ended, not just for the duration of the call.
  EXPECT_TRUE(TestLibraryLoaded());
  // A new compilation empties the executor, which frees the libraries it loaded.
  ASSERT_TRUE(Compile("begin end."));
  EXPECT_FALSE(TestLibraryLoaded());
}

TEST_F(DllScript, ALibraryLoadsWithTheScriptUnlessDelayed) {
  ASSERT_TRUE(Compile("function tl_add(a, b: Integer): Integer; " + Ext("tl_add") +
                      "\nbegin tl_add(1, 2); end."));
  EXPECT_TRUE(TestLibraryLoaded());
  {
    // Another executor loads the library for itself and frees only its own reference.
    TPSDllPlugin otherPlugin;
    // Declared after its plugin, so it is destroyed first, while the plugin it points to still
    // exists.
    TPSScript other;
    other.Plugins().SetPlugin(other.Plugins().Add(), &otherPlugin);
    other.Script = {"function tl_add(a, b: Integer): Integer; " + Ext("tl_add") +
                    "\nbegin tl_add(1, 2); end."};
    ASSERT_TRUE(other.Compile());
  }
  EXPECT_TRUE(TestLibraryLoaded());
  // The first executor's routine must still be callable after the other one has released its
  // reference.
  ASSERT_TRUE(script.Execute());
}

TEST_F(DllScript, KeepsTheSystemErrorOfTheLastCall) {
  ASSERT_TRUE(Run("function tl_fail_with(code: Integer): Integer; " + Ext("tl_fail_with") +
                  "\nbegin tl_fail_with(42); end."));
  // The routine returns -1 and puts 42 in errno, so 42 can only come from the saved errno.
  EXPECT_EQ(executor::DllLastError(script.Exec()), 42u);
}

TEST_F(DllScript, AValueWithoutNativeFormFailsTheCall) {
  // The declaration is not compared with the C signature, and the routine exists, so loading
  // succeeds. The Variant is refused only when the call is made.
  ASSERT_TRUE(Compile("procedure tl_set_int(v: Variant); " + Ext("tl_set_int") +
                      "\nbegin tl_set_int(1); end."));
  EXPECT_FALSE(script.Execute());
  EXPECT_EQ(ErrorNow(), "Could not call proc");
}

}  // namespace
}  // namespace tarvo::host
