// The executor's own routines, bound through external procedure records and called with the
// calling protocol (arguments by reference, the result reference on top).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/executor/valuemem.h"
#include "tests/executor/exec_test_util.h"

namespace tarvo::executor::testing {
namespace {

using enum TIFException;

// An argument as an index into the loaded program's type table and a text, which SetFromText reads
// according to that type.
struct Arg {
  T Type;
  std::string Text;
};

// One successful call. Params stand in the order the script would write them; Call turns them
// round for the stack.
struct RoutineCase {
  const char* Name;
  const char* Routine;
  std::vector<Arg> Params;
  // Empty for a procedure, in which case no result reference is passed, and Read must then name a
  // parameter.
  std::optional<T> Result;
  // What to read afterwards: -1 the result, else the parameter of that index.
  int Read;
  // Compared with what ValueText gives, so numbers are written as text: WStrGet returns a U16, and
  // the letter c reads as "99".
  const char* Expected;
};

// Fills a fresh value from its text in the table. What the text means depends on the type: a
// number, characters, or for a dynamic array just its length.
void SetFromText(const TPSOwnedValue& v, const std::string& text) {
  switch (v.Type()->BaseType) {
    case TPSBaseType::String:
      WriteText(v.Data(), v.Type(), PSString(text));
      break;
    case TPSBaseType::WideString:
      WriteWideText(v.Data(), v.Type(), WidenText(text));
      break;
    case TPSBaseType::Char:
      // Takes the first byte only; an empty text gives the zero character, since a std::string can
      // be read at its size.
      WriteUInt(v.Data(), v.Type(), static_cast<uint8_t>(text[0]));
      break;
    case TPSBaseType::Single:
    case TPSBaseType::Double:
    case TPSBaseType::Extended:
      WriteFloat(v.Data(), v.Type(), std::stold(text));
      break;
    case TPSBaseType::Array:
      // The text is the element count: "3" makes an array of three elements, whose values no table
      // row sets.
      SetArrayLength(v.Data(), v.Type(), std::stoll(text));
      break;
    // These keep the value they were created with and their text is ignored, so the rows leave it
    // empty.
    case TPSBaseType::StaticArray:
    case TPSBaseType::Record:
    case TPSBaseType::Set:
    case TPSBaseType::Variant:
      break;
    default:
      // The remaining types are read as a signed 64-bit number. std::stoll throws on an empty text
      // or one out of range, so such a row would end its test with an exception.
      WriteInt64(v.Data(), v.Type(), std::stoll(text));
      break;
  }
}

// Loads a program whose only procedure is the external [routine] and calls it.
class RoutineCall {
 public:
  // The load comes first because the values need the types of the loaded program. The values live
  // as long as this object, so a test can read parameters and result after the call.
  RoutineCall(const char* routine, const std::vector<Arg>& params, std::optional<T> result) {
    Program p;
    proc_ = p.External(routine);
    loaded_ = exec_.LoadContainer(p.Finish());
    EXPECT_TRUE(loaded_) << PendingText(exec_);
    for (const Arg& a : params) {
      values_.push_back(std::make_unique<TPSOwnedValue>(exec_.Types()[a.Type].get()));
      SetFromText(*values_.back(), a.Text);
    }
    if (result) result_ = std::make_unique<TPSOwnedValue>(exec_.Types()[*result].get());
  }

  // Passes references into values_, so a routine that changes a parameter, as DELETE does, leaves
  // the new value there for Text to read. False means that the load failed or that the routine
  // ended with an error.
  bool Call() {
    std::vector<TPSValueRef> args;
    // Pushes the last parameter first, which leaves the first one nearest the top, with the result
    // above it. For COPY with "abcdef", 2 and 3 the order is 3, 2, "abcdef", result. With no
    // parameters the loop does not run.
    for (size_t i = values_.size(); i-- > 0;)
      args.push_back({values_[i]->Data(), values_[i]->Type()});
    if (result_) args.push_back({result_->Data(), result_->Type()});
    return loaded_ && exec_.RunProcedure(args, proc_);
  }
  // A negative index reads the result and so needs a call made with a result type; otherwise
  // result_ is null.
  std::string Text(int read) const {
    const TPSOwnedValue& v = read < 0 ? *result_ : *values_[static_cast<size_t>(read)];
    return ValueText(v.Data(), v.Type());
  }
  TPSExec& Exec() { return exec_; }
  TPSOwnedValue& Param(size_t i) { return *values_[i]; }
  TPSOwnedValue& Result() { return *result_; }

 private:
  // Must stay declared before the values: members are destroyed in reverse order, so the values go
  // while the types they point to still exist.
  TPSExec exec_;
  uint32_t proc_ = 0;
  bool loaded_ = false;
  // Held by pointer, so that growing the vector does not move a value.
  std::vector<std::unique_ptr<TPSOwnedValue>> values_;
  std::unique_ptr<TPSOwnedValue> result_;
};

// Rows worth knowing before a change: 2147483648 is one past the largest Integer, so STRTOINTDEF
// falls back to 7; ROUND takes halves to the even neighbour, 2.5 to 2 and 3.5 to 4; DEC on a U8 of
// 0 wraps to 255; HIGH of a U32 needs the S64 result to hold 4294967295. Text positions count from
// 1, so COPY from 2 for 3 characters gives "bcd", and a count past the end is cut to what is
// there.
const RoutineCase kRoutines[] = {
    {"IntToStr", "INTTOSTR", {{tS64, "-42"}}, tString, -1, "-42"},
    {"Int64ToStr", "INT64TOSTR", {{tS64, "9000000000"}}, tString, -1, "9000000000"},
    {"StrToInt", "STRTOINT", {{tString, "123"}}, tS32, -1, "123"},
    {"StrToIntDef past Integer",
     "STRTOINTDEF",
     {{tString, "2147483648"}, {tS32, "7"}},
     tS32,
     -1,
     "7"},
    {"StrToInt into an Int64", "STRTOINT", {{tString, "-9000000000"}}, tS64, -1, "-9000000000"},
    {"StrToIntDef bad", "STRTOINTDEF", {{tString, "x"}, {tS32, "7"}}, tS32, -1, "7"},
    {"StrToIntDef good", "STRTOINTDEF", {{tString, "-8"}, {tS32, "7"}}, tS32, -1, "-8"},
    {"StrToInt64", "STRTOINT64", {{tString, "-9000000000"}}, tS64, -1, "-9000000000"},
    {"StrToInt64Def", "STRTOINT64DEF", {{tString, ""}, {tS64, "5"}}, tS64, -1, "5"},
    {"Pos found", "POS", {{tString, "cd"}, {tString, "abcdef"}}, tS32, -1, "3"},
    {"Pos absent", "POS", {{tString, "zz"}, {tString, "abc"}}, tS32, -1, "0"},
    {"Pos wide", "POS", {{tWide, "cd"}, {tWide, "abcdef"}}, tS32, -1, "3"},
    {"Copy", "COPY", {{tString, "abcdef"}, {tS32, "2"}, {tS32, "3"}}, tString, -1, "bcd"},
    {"Copy past the end", "COPY", {{tString, "abc"}, {tS32, "3"}, {tS32, "9"}}, tString, -1, "c"},
    {"Copy wide", "COPY", {{tWide, "abcdef"}, {tS32, "2"}, {tS32, "3"}}, tWide, -1, "bcd"},
    {"Delete", "DELETE", {{tString, "abcdef"}, {tS32, "2"}, {tS32, "3"}}, {}, 0, "aef"},
    {"Delete index 0 does nothing",
     "DELETE",
     {{tString, "abc"}, {tS32, "0"}, {tS32, "2"}},
     {},
     0,
     "abc"},
    {"Insert", "INSERT", {{tString, "XY"}, {tString, "abc"}, {tS32, "2"}}, {}, 1, "aXYbc"},
    {"Insert past the end appends",
     "INSERT",
     {{tString, "!"}, {tString, "ab"}, {tS32, "9"}},
     {},
     1,
     "ab!"},
    {"StrGet", "STRGET", {{tString, "abc"}, {tS32, "2"}}, tChar, -1, "b"},
    {"StrGet2", "STRGET2", {{tString, "abc"}, {tS32, "3"}}, tChar, -1, "c"},
    {"StrSet", "STRSET", {{tChar, "z"}, {tS32, "2"}, {tString, "abc"}}, {}, 2, "azc"},
    {"WStrGet", "WSTRGET", {{tWide, "abc"}, {tS32, "3"}}, tU16, -1, "99"},
    {"WStrSet", "WSTRSET", {{tWide, "q"}, {tS32, "1"}, {tWide, "abc"}}, {}, 2, "qbc"},
    {"UpperCase ASCII only", "UPPERCASE", {{tString, "ab\xC3\xA9z"}}, tString, -1, "AB\xC3\xA9Z"},
    {"LowerCase", "LOWERCASE", {{tString, "AbC"}}, tString, -1, "abc"},
    {"AnsiUpperCase", "ANSIUPPERCASE", {{tString, "abc"}}, tString, -1, "ABC"},
    {"AnsiLowerCase", "ANSILOWERCASE", {{tString, "ABC"}}, tString, -1, "abc"},
    {"Trim", "TRIM", {{tString, " \t x y \r\n"}}, tString, -1, "x y"},
    {"PadL", "PADL", {{tString, "abc"}, {tS32, "5"}}, tString, -1, "  abc"},
    {"PadL shorter leaves", "PADL", {{tString, "abc"}, {tS32, "2"}}, tString, -1, "abc"},
    {"PadR", "PADR", {{tString, "ab"}, {tS32, "4"}}, tString, -1, "ab  "},
    {"PadZ", "PADZ", {{tString, "7"}, {tS32, "3"}}, tString, -1, "007"},
    {"Replicate", "REPLICATE", {{tChar, "x"}, {tS32, "3"}}, tString, -1, "xxx"},
    {"StringOfChar", "STRINGOFCHAR", {{tChar, "-"}, {tS32, "2"}}, tString, -1, "--"},
    {"Sin", "SIN", {{tExtended, "0"}}, tExtended, -1, "0"},
    {"Cos", "COS", {{tExtended, "0"}}, tExtended, -1, "1"},
    {"Sqrt", "SQRT", {{tExtended, "16"}}, tExtended, -1, "4"},
    {"Round half to even down", "ROUND", {{tExtended, "2.5"}}, tS32, -1, "2"},
    {"Round half to even up", "ROUND", {{tExtended, "3.5"}}, tS32, -1, "4"},
    {"Round negative", "ROUND", {{tExtended, "-2.6"}}, tS32, -1, "-3"},
    {"Trunc", "TRUNC", {{tExtended, "-2.7"}}, tS32, -1, "-2"},
    {"Int", "INT", {{tExtended, "-2.7"}}, tExtended, -1, "-2"},
    {"Pi", "PI", {}, tExtended, -1, "3.14159265358979"},
    {"Abs", "ABS", {{tExtended, "-1.5"}}, tExtended, -1, "1.5"},
    {"StrToFloat", "STRTOFLOAT", {{tString, "2.5"}}, tExtended, -1, "2.5"},
    {"FloatToStr fraction", "FLOATTOSTR", {{tExtended, "0.1"}}, tString, -1, "0.1"},
    {"FloatToStr whole", "FLOATTOSTR", {{tDouble, "3"}}, tString, -1, "3"},
    {"FloatToStr third",
     "FLOATTOSTR",
     {{tDouble, "0.3333333333333333"}},
     tString,
     -1,
     "0.333333333333333"},
    {"FloatToStr large", "FLOATTOSTR", {{tExtended, "1e20"}}, tString, -1, "1E20"},
    {"FloatToStr small", "FLOATTOSTR", {{tExtended, "0.00001"}}, tString, -1, "1E-5"},
    {"FloatToStr small plain", "FLOATTOSTR", {{tExtended, "0.0001"}}, tString, -1, "0.0001"},
    {"Assigned empty text", "!ASSIGNED", {{tString, ""}}, tU8, -1, "0"},
    {"Assigned text", "!ASSIGNED", {{tString, "x"}}, tU8, -1, "1"},
    {"Assigned integer", "!ASSIGNED", {{tS32, "3"}}, tU8, -1, "1"},
    {"ExceptionToString plain",
     "EXCEPTIONTOSTRING",
     {{tU8, "12"}, {tString, ""}},
     tString,
     -1,
     "Type Mismatch"},
    {"ExceptionToString custom",
     "EXCEPTIONTOSTRING",
     {{tU8, "24"}, {tString, "x"}},
     tString,
     -1,
     "x"},
    {"ExceptionToString could not call",
     "EXCEPTIONTOSTRING",
     {{tU8, "17"}, {tString, "p"}},
     tString,
     -1,
     "Could not call proc (p)"},
    {"ExceptionToString unknown",
     "EXCEPTIONTOSTRING",
     {{tU8, "99"}, {tString, ""}},
     tString,
     -1,
     "Unknown error"},
    {"SizeOf record", "SIZEOF", {{tRec, ""}}, tS32, -1, "12"},
    {"SizeOf set", "SIZEOF", {{tSet16, ""}}, tS32, -1, "2"},
    {"Low S32", "LOW", {{tS32, "0"}}, tS64, -1, "-2147483648"},
    {"High U32", "HIGH", {{tU32, "0"}}, tS64, -1, "4294967295"},
    {"High text", "HIGH", {{tString, "abcd"}}, tS64, -1, "4"},
    {"High dynamic array", "HIGH", {{tArrS32, "3"}}, tS64, -1, "2"},
    {"Low static array", "LOW", {{tStatic3, ""}}, tS64, -1, "1"},
    {"High static array", "HIGH", {{tStatic3, ""}}, tS64, -1, "3"},
    {"Length text", "LENGTH", {{tString, "abcd"}}, tS32, -1, "4"},
    {"Length array", "LENGTH", {{tArrS32, "5"}}, tS32, -1, "5"},
    {"Length static array", "LENGTH", {{tStatic3, ""}}, tS32, -1, "3"},
    {"SetLength text", "SETLENGTH", {{tString, "abcdef"}, {tS32, "2"}}, {}, 0, "ab"},
    {"Inc", "INC", {{tS32, "5"}}, {}, 0, "6"},
    {"Dec wraps", "DEC", {{tU8, "0"}}, {}, 0, "255"},
    {"GetArrayLength", "GETARRAYLENGTH", {{tArrS32, "4"}}, tS32, -1, "4"},
    {"GetArrayLength static", "GETARRAYLENGTH", {{tStatic3, ""}}, tS32, -1, "3"},
};

// Adds nothing to the gtest base; it gives each table row a test of its own.
class Routine : public ::testing::TestWithParam<RoutineCase> {};

TEST_P(Routine, GivesItsResult) {
  const RoutineCase& c = GetParam();
  // Each row gets a new executor, so no error or value carries over from the row before.
  RoutineCall call(c.Routine, c.Params, c.Result);
  // Stops here on failure, since after a failed call the values say nothing about the routine.
  ASSERT_TRUE(call.Call()) << PendingText(call.Exec());
  EXPECT_EQ(call.Text(c.Read), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Routine, ::testing::ValuesIn(kRoutines),
                         CaseName<::testing::TestParamInfo<RoutineCase>>);

// One call that must fail. Both the error code and its text are checked, since several rows share
// a code and differ only in the message.
struct FailingCase {
  const char* Name;
  const char* Routine;
  std::vector<Arg> Params;
  std::optional<T> Result;
  TIFException Error;
  const char* Text;
};

// The index rows sit just outside the valid range, which runs from 1 to the length: 0 and 4 for
// "abc", 2 for "a". The text -4294967298 would become -2 if cut to 32 bits, so that row shows that
// STRTOINT checks the range instead of truncating. RAISEEXCEPTION is given the number 12 and must
// leave ErTypeMismatch pending.
const FailingCase kFailures[] = {
    {"StrGet index 0",
     "STRGET",
     {{tString, "abc"}, {tS32, "0"}},
     tChar,
     erCustomError,
     "Out of string range"},
    {"StrGet2 past the end",
     "STRGET2",
     {{tString, "abc"}, {tS32, "4"}},
     tChar,
     erCustomError,
     "Out of string range"},
    {"StrSet past the end",
     "STRSET",
     {{tChar, "z"}, {tS32, "4"}, {tString, "abc"}},
     {},
     erCustomError,
     "Out of string range"},
    {"WStrGet past the end",
     "WSTRGET",
     {{tWide, "a"}, {tS32, "2"}},
     tU16,
     erCustomError,
     "Out of string range"},
    {"StrToInt of a word",
     "STRTOINT",
     {{tString, "abc"}},
     tS32,
     erException,
     "Exception: 'abc' is not a valid integer value"},
    {"StrToInt past Integer",
     "STRTOINT",
     {{tString, "-4294967298"}},
     tS32,
     erException,
     "Exception: '-4294967298' is not a valid integer value"},
    {"StrToFloat of a word",
     "STRTOFLOAT",
     {{tString, "x"}},
     tExtended,
     erException,
     "Exception: 'x' is not a valid floating point value"},
    {"Sqrt of a negative", "SQRT", {{tExtended, "-1"}}, tExtended, ErMathError, "Math error"},
    {"Length of a number",
     "LENGTH",
     {{tS32, "1"}},
     tS32,
     erCouldNotCallProc,
     "Could not call proc"},
    {"RaiseException",
     "RAISEEXCEPTION",
     {{tU8, "12"}, {tString, ""}},
     {},
     ErTypeMismatch,
     "Type Mismatch"},
    {"NotificationVariantGet without a host",
     "!NOTIFICATIONVARIANTGET",
     {{tString, "n"}},
     tVariant,
     erCouldNotCallProc,
     "Could not call proc"},
};

class RoutineFailure : public ::testing::TestWithParam<FailingCase> {};

TEST_P(RoutineFailure, ReportsTheError) {
  const FailingCase& c = GetParam();
  RoutineCall call(c.Routine, c.Params, c.Result);
  // Call also returns false after a failed load, but the constructor has then already reported a
  // failure, so this cannot hide one.
  EXPECT_FALSE(call.Call());
  EXPECT_EQ(call.Exec().PendingError(), c.Error);
  EXPECT_EQ(PendingText(call.Exec()), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineFailure, ::testing::ValuesIn(kFailures),
                         CaseName<::testing::TestParamInfo<FailingCase>>);

TEST(Routines, IncludeAndExcludeSetTheNamedBit) {
  RoutineCall include("INCLUDE", {{tSet16, ""}, {tU8, "9"}}, {});
  ASSERT_TRUE(include.Call());
  const auto* bytes = static_cast<const uint8_t*>(include.Param(0).Data());
  // Element 9 is bit 1 of byte 1, as 9 = 8 + 1, which gives the mask 0x02.
  EXPECT_EQ(bytes[1], 0x02);
  // The set holds elements 0 to 15, so 16 is the first one outside, and the call must fail rather
  // than write past the two bytes.
  RoutineCall outside("INCLUDE", {{tSet16, ""}, {tU8, "16"}}, {});
  EXPECT_FALSE(outside.Call());
}

TEST(Routines, SetArrayLengthGrowsWithInitialisedElements) {
  // Starts from a length of 0, so all three elements are new and the last of them, index 2, must
  // read as zero.
  RoutineCall call("SETARRAYLENGTH", {{tArrS32, "0"}, {tS32, "3"}}, {});
  ASSERT_TRUE(call.Call());
  EXPECT_EQ(DynArrayLength(call.Param(0).Data()), 3u);
  EXPECT_EQ(*static_cast<int32_t*>(
                DynArrayElement(call.Param(0).Data(), call.Exec().Types()[tS32].get(), 2)),
            0);
}

TEST(Routines, VariantRoutines) {
  struct Case {
    const char* Make;
    const char* Test;
    const char* Expected;
  };
  // Each value is put to both tests, because Null and Unassigned are different states: a routine
  // that took one for the other would fail two rows.
  for (const Case& c :
       {Case{"NULL", "VARISNULL", "1"}, Case{"NULL", "VARISEMPTY", "0"},
        Case{"UNASSIGNED", "VARISEMPTY", "1"}, Case{"UNASSIGNED", "VARISNULL", "0"}}) {
    // The variant is made in one executor and tested in another, since a RoutineCall loads a
    // program with a single procedure. Being declared in the loop body, make stays alive until its
    // value has been copied and tested.
    RoutineCall make(c.Make, {}, tVariant);
    ASSERT_TRUE(make.Call());
    Program p;
    uint32_t test = p.External(c.Test);
    TPSExec exec;
    ASSERT_TRUE(exec.LoadContainer(p.Finish()));
    TPSOwnedValue result(exec.Types()[tU8].get());
    TPSOwnedValue in(exec.Types()[tVariant].get());
    *static_cast<TPSVariant*>(in.Data()) = *static_cast<TPSVariant*>(make.Result().Data());
    // The same order that Call uses: the argument first, the result reference last and so on top.
    ASSERT_TRUE(exec.RunProcedure({{in.Data(), in.Type()}, {result.Data(), result.Type()}}, test));
    EXPECT_EQ(ValueText(result.Data(), result.Type()), c.Expected) << c.Make << " " << c.Test;
  }
}

TEST(Routines, NotificationVariantsReachTheHostCallbacks) {
  // Static, so that the lambda below can write to it without a capture.
  static std::string seen;
  RoutineCall set("!NOTIFICATIONVARIANTSET", {{tString, "name"}, {tVariant, ""}}, {});
  // The callback is set after the program is loaded and before the call, so the routine has to
  // look it up when it runs.
  set.Exec().OnSetNVariant = [](TPSExec&, std::string_view name, const TPSVariant&) {
    seen = std::string(name);
  };
  EXPECT_TRUE(set.Call());
  EXPECT_EQ(seen, "name");
}

TEST(Routines, ExceptionStateOutsideATryBlockIsThePendingError) {
  RoutineCall call("EXCEPTIONTYPE", {}, tU8);
  // Sets an error by hand with no script running, so there is no try block whose exception could
  // be read instead. The call must still succeed and return the number of the pending error, 15
  // for ErDivideByZero, so starting a procedure must not clear that error first.
  call.Exec().SetException(3, 4, ErDivideByZero, "p", nullptr);
  ASSERT_TRUE(call.Call());
  EXPECT_EQ(call.Text(-1), "15");
}

TEST(Routines, ClearingTheRegistryKeepsTheOwnRoutines) {
  TPSExec exec;
  // The null handler is fine here, because the routine is only looked up and never called.
  exec.AddHostRoutine("MINE", nullptr, nullptr, nullptr);
  exec.ClearFunctionList();
  // Clearing must drop what the host added and still find the executor's own routines, without
  // which scripts loaded later could not bind them.
  EXPECT_EQ(exec.Registry().FindHostRoutine("MINE"), nullptr);
  EXPECT_NE(exec.Registry().FindHostRoutine("COPY"), nullptr);
  EXPECT_NE(exec.Registry().FindHostRoutine("STRINGOFCHAR"), nullptr);
}

}  // namespace
}  // namespace tarvo::executor::testing
