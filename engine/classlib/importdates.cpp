// The date routines as scripts see them: TDateTime and EncodeDate ... StrToDate.
#include "builtins/datetimetext.h"
#include "engine/classlib/dateutils.h"
#include "engine/classlib/imports.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

namespace {

// Adapts the date routines to script calls. Each wrapper reads its arguments by position, calls
// the C++ routine, and writes the result or the var parameters back through the script's value
// references. kRoutines ties a declaration text to its wrapper: the compiler pass declares the
// texts, and the executor pass registers the wrappers under names taken from those same texts. The
// positions used in a wrapper must therefore follow the parameter order of its declaration.
// WordArg keeps the low 16 bits, so a value of 65537 would be read as 1.
uint16_t WordArg(TPSParams params, size_t index) {
  return static_cast<uint16_t>(executor::ReadUInt32(params[index].Data, params[index].Type));
}

// The cast brings whatever ReadFloat returns to double, the base type TDateTime is declared with
// for scripts.
double DateArg(TPSParams params, size_t index) {
  return static_cast<double>(executor::ReadFloat(params[index].Data, params[index].Type));
}

void SetWord(const TPSValueRef& var, uint16_t value) {
  executor::WriteUInt(var.Data, var.Type, value);
}

bool EncodeDateCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, EncodeDate(WordArg(p, 0), WordArg(p, 1), WordArg(p, 2)));
  return true;
}

bool EncodeTimeCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, EncodeTime(WordArg(p, 0), WordArg(p, 1), WordArg(p, 2), WordArg(p, 3)));
  return true;
}

// The fourth parameter is written only on success. After a failure the script's variable keeps its
// earlier value, and the False result is the only sign.
bool TryEncodeDateCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  TDateTime date = 0;
  const bool ok = TryEncodeDate(WordArg(p, 0), WordArg(p, 1), WordArg(p, 2), date);
  if (ok) executor::WriteFloat(p[3].Data, p[3].Type, date);
  SetResult(result, ok);
  return true;
}

// Four Words come first, so the var parameter is p[4] here and not p[3] as in TryEncodeDateCall;
// it is likewise left untouched on failure.
bool TryEncodeTimeCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  TDateTime time = 0;
  const bool ok = TryEncodeTime(WordArg(p, 0), WordArg(p, 1), WordArg(p, 2), WordArg(p, 3), time);
  if (ok) executor::WriteFloat(p[4].Data, p[4].Type, time);
  SetResult(result, ok);
  return true;
}

// The date is read and decoded in full before the first var parameter is written, so the writes
// cannot disturb the input. A procedure has no result, hence the unnamed last parameter.
bool DecodeDateCall(TPSExec&, void*, TPSParams p, TPSValueRef) {
  const TDateParts parts = DecodeDate(DateArg(p, 0));
  SetWord(p[1], parts.Year);
  SetWord(p[2], parts.Month);
  SetWord(p[3], parts.Day);
  return true;
}

bool DecodeTimeCall(TPSExec&, void*, TPSParams p, TPSValueRef) {
  const TTimeParts parts = DecodeTime(DateArg(p, 0));
  SetWord(p[1], parts.Hour);
  SetWord(p[2], parts.Min);
  SetWord(p[3], parts.Sec);
  SetWord(p[4], parts.MSec);
  return true;
}

bool DayOfWeekCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  // As a uint32_t the value takes SetResult's branch for integers of up to four bytes.
  SetResult(result, static_cast<uint32_t>(DayOfWeek(DateArg(p, 0))));
  return true;
}

// The clock function is a template argument, so Date, Time and Now each get a separate function
// with the signature the table needs.
template <TDateTime (*Fn)()>
bool ClockCall(TPSExec&, void*, TPSParams, TPSValueRef result) {
  SetResult(result, Fn());
  return true;
}

bool DateTimeToUnixCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, DateTimeToUnix(DateArg(p, 0)));
  return true;
}

bool UnixToDateTimeCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  // U is read at its full 64 bits: a 32-bit signed read would stop at 2147483647, which Unix time
  // reaches in January 2038.
  SetResult(result, UnixToDateTime(executor::ReadInt64(p[0].Data, p[0].Type)));
  return true;
}

bool DateToStrCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, builtins::DateToText(DateArg(p, 0)));
  return true;
}

bool FormatDateTimeCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, FormatDateTime(TextArg(p[0]), DateArg(p, 1)));
  return true;
}

bool StrToDateCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, StrToDate(TextArg(p[0])));
  return true;
}

struct TDateRoutine {
  std::string_view Decl;
  executor::TPSNativeCall Call;
};

constexpr TDateRoutine kRoutines[] = {
    {"function EncodeDate(Year, Month, Day: Word): TDateTime;", EncodeDateCall},
    {"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime;", EncodeTimeCall},
    {"function TryEncodeDate(Year, Month, Day: Word; var Date: TDateTime): Boolean;",
     TryEncodeDateCall},
    {"function TryEncodeTime(Hour, Min, Sec, MSec: Word; var Time: TDateTime): Boolean;",
     TryEncodeTimeCall},
    {"procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word);",
     DecodeDateCall},
    {"procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word);",
     DecodeTimeCall},
    {"function DayOfWeek(const DateTime: TDateTime): Word;", DayOfWeekCall},
    {"function Date: TDateTime;", ClockCall<Date>},
    {"function Time: TDateTime;", ClockCall<Time>},
    {"function Now: TDateTime;", ClockCall<Now>},
    {"function DateTimeToUnix(D: TDateTime): Int64;", DateTimeToUnixCall},
    {"function UnixToDateTime(U: Int64): TDateTime;", UnixToDateTimeCall},
    {"function DateToStr(D: TDateTime): String;", DateToStrCall},
    {"function FormatDateTime(const fmt: String; D: TDateTime): String;", FormatDateTimeCall},
    {"function StrToDate(const s: String): TDateTime;", StrToDateCall},
};

}  // namespace

void CompileDateRoutines(compiler::TPSPascalCompiler& comp) {
  // TDateTime has to be known first, because the declarations in the loop use it for parameters
  // and results.
  comp.DeclareType("TDateTime", executor::TPSBaseType::Double);
  for (const TDateRoutine& r : kRoutines)
    comp.DeclareFunction(r.Decl);
}

// The name is cut out of the declaration and upper-cased, so DayOfWeek is registered as DAYOFWEEK.
// Changing a name in kRoutines thus changes it for the compiler and the executor together.
void ExecDateRoutines(executor::TPSExec& exec) {
  for (const TDateRoutine& r : kRoutines)
    exec.AddNativeFunction(executor::FastUppercase(DeclaredName(r.Decl)), r.Call);
}

}  // namespace tarvo::classlib
