// The date routines as scripts see them: TDateTime and EncodeDate ... StrToDate.
#include "builtins/datetimetext.h"
#include "engine/classlib/dateutils.h"
#include "engine/classlib/imports.h"
#include "engine/classlib/memberargs.h"
#include "engine/classlib/registration.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::classlib {

namespace {

// The cast keeps only the low 16 bits, so a larger value wraps instead of failing: if ReadUInt32
// returned 65537, the date routine would be handed 1.
uint16_t WordArg(TPSParams params, size_t index) {
  return static_cast<uint16_t>(executor::ReadUInt32(params[index].Data, params[index].Type));
}

// The parameter's own type goes to ReadFloat along with its address. The result is brought to
// double, the base type that CompileDateRoutines gives TDateTime.
double DateArg(TPSParams params, size_t index) {
  return static_cast<double>(executor::ReadFloat(params[index].Data, params[index].Type));
}

// Writes through a var parameter into the script's variable. The variable's type travels with its
// address, so both must come from the same reference.
void SetWord(const TPSValueRef& var, uint16_t value) {
  executor::WriteUInt(var.Data, var.Type, value);
}

// Parameters are read by position, in the order of the declaration in kRoutines. True is returned
// whenever EncodeDate returns at all, so there is no failure value to test here.
bool EncodeDateCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, EncodeDate(WordArg(p, 0), WordArg(p, 1), WordArg(p, 2)));
  return true;
}

bool EncodeTimeCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, EncodeTime(WordArg(p, 0), WordArg(p, 1), WordArg(p, 2), WordArg(p, 3)));
  return true;
}

// Two outcomes are kept apart: the return value says that the call itself ran, while ok goes to
// the script as the function's result. An invalid date is therefore a normal call with the result
// False.
bool TryEncodeDateCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  TDateTime date = 0;
  const bool ok = TryEncodeDate(WordArg(p, 0), WordArg(p, 1), WordArg(p, 2), date);
  // Written only on success; otherwise the script would see its variable overwritten with the 0
  // that date starts with.
  if (ok) executor::WriteFloat(p[3].Data, p[3].Type, date);
  SetResult(result, ok);
  return true;
}

// Works as TryEncodeDateCall does, but four input words come first, so the var parameter is at
// index 4.
bool TryEncodeTimeCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  TDateTime time = 0;
  const bool ok = TryEncodeTime(WordArg(p, 0), WordArg(p, 1), WordArg(p, 2), WordArg(p, 3), time);
  if (ok) executor::WriteFloat(p[4].Data, p[4].Type, time);
  SetResult(result, ok);
  return true;
}

// The input is read and split completely before the first write, so the three writes cannot
// disturb the value being decoded.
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

// The result is passed on as an unsigned 32-bit number although the script sees a Word; the values
// 1 to 7 fit both.
bool DayOfWeekCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, static_cast<uint32_t>(DayOfWeek(DateArg(p, 0))));
  return true;
}

// The clock function is a template argument, so each instance is a plain function with the handler
// signature that the table needs. The parameters are ignored because these routines declare none.
template <TDateTime (*Fn)()>
bool ClockCall(TPSExec&, void*, TPSParams, TPSValueRef result) {
  SetResult(result, Fn());
  return true;
}

// Day 25569 after 30 December 1899 is 1 January 1970, so a D of 25569.5 gives 43200 seconds.
bool DateTimeToUnixCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
  SetResult(result, DateTimeToUnix(DateArg(p, 0)));
  return true;
}

// Reads all 64 bits, so second counts beyond the 32-bit range arrive whole. 86400 gives day 25570.
bool UnixToDateTimeCall(TPSExec&, void*, TPSParams p, TPSValueRef result) {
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

// One row ties a declaration to its handler and description. The handlers pick parameters by
// index, so a parameter that is added, removed or moved in the text needs the same change in the
// handler.
constexpr TRoutineDef kRoutines[] = {
    {"function EncodeDate(Year, Month, Day: Word): TDateTime;", EncodeDateCall,
     "The TDateTime of the date Year-Month-Day. An invalid date stops the script with a run-time "
     "error; TryEncodeDate does not."},
    {"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime;", EncodeTimeCall,
     "The TDateTime (a fraction of a day) of the time of day Hour:Min:Sec.MSec. An invalid time "
     "stops the script with a run-time error."},
    {"function TryEncodeDate(Year, Month, Day: Word; var Date: TDateTime): Boolean;",
     TryEncodeDateCall,
     "True with Date set to the date Year-Month-Day; False, with Date unchanged, for an invalid "
     "date."},
    {"function TryEncodeTime(Hour, Min, Sec, MSec: Word; var Time: TDateTime): Boolean;",
     TryEncodeTimeCall,
     "True with Time set to the time of day Hour:Min:Sec.MSec; False for an invalid time."},
    {"procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word);", DecodeDateCall,
     "Sets Year, Month and Day to the parts of the date of DateTime."},
    {"procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word);",
     DecodeTimeCall, "Sets Hour, Min, Sec and MSec to the parts of the time of day of DateTime."},
    {"function DayOfWeek(const DateTime: TDateTime): Word;", DayOfWeekCall,
     "The day of the week of DateTime: 1 for Sunday to 7 for Saturday."},
    {"function Date: TDateTime;", ClockCall<Date>, "Today's local date, with the time of day 0."},
    {"function Time: TDateTime;", ClockCall<Time>, "The current local time of day."},
    {"function Now: TDateTime;", ClockCall<Now>, "The current local date and time."},
    {"function DateTimeToUnix(D: TDateTime): Int64;", DateTimeToUnixCall,
     "The number of whole seconds from 1 January 1970 00:00 to D, both taken as the same time "
     "zone."},
    {"function UnixToDateTime(U: Int64): TDateTime;", UnixToDateTimeCall,
     "The TDateTime of U seconds after 1 January 1970 00:00; the inverse of DateTimeToUnix."},
    {"function DateToStr(D: TDateTime): String;", DateToStrCall,
     "The date part of D in the user's short date format (on Linux the %x format of the LC_TIME "
     "locale). The host registers a DateToStr of its own as well, which works alike."},
    {"function FormatDateTime(const fmt: String; D: TDateTime): String;", FormatDateTimeCall,
     "D formatted by the pattern fmt: yyyy or yy the year, mm or m the month, dd or d the day, hh "
     "or h the hour, nn or n the minute, ss or s the second, zzz the milliseconds, text in quotes "
     "as written. FormatDateTime('yyyy-mm-dd', Now) gives a date such as 2027-01-05."},
    {"function StrToDate(const s: String): TDateTime;", StrToDateCall,
     "The date that the text s holds in the user's short date format; a text that is no such date "
     "stops the script with a run-time error."},
};

}  // namespace

// TDateTime is declared before the routines because their declarations name it.
void CompileDateRoutines(compiler::TPSPascalCompiler& comp) {
  comp.RegistrationGroup = "Dates and times";
  comp.DeclareType("TDateTime", executor::TPSBaseType::Double)->Doc =
      "A date and time as a real number: the whole part counts days since 30 December 1899, the "
      "fraction is the time of day (0.5 is noon). Adding 1 moves a day on.";
  DeclareRoutines(comp, kRoutines);
}

// Uses the same table as the compile side, so a row added to kRoutines reaches both.
void ExecDateRoutines(executor::TPSExec& exec) {
  BindRoutines(exec, kRoutines);
}

}  // namespace tarvo::classlib
