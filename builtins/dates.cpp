// Date routines over the locale-aware date text of datetimetext.
#include "builtins/dates.h"

#include "builtins/datetimetext.h"
#include "builtins/textparams.h"

namespace tarvo::builtins {

namespace {

// Gives scripts three date routines that differ just in the text function passed to FormatDate as
// its template argument. Each instance reads parameter 0 as a float, converts it to double, and
// writes the text into the result.
template <std::string (*Text)(double)>
bool FormatDate(executor::TPSExec&, void*, std::span<const executor::TPSValueRef> params,
                executor::TPSValueRef result) {
  // The whole part counts days and the fraction is the time, so 1.5 stands for noon on 31 December
  // 1899.
  const auto value = static_cast<double>(executor::ReadFloat(params[0].Data, params[0].Type));
  WriteResultText(result, Text(value));
  return true;
}

constexpr TBuiltinRoutine kRoutines[] = {
    {"DateTimeToStr", "function DateTimeToStr(DateTime: TDateTime): string;",
     FormatDate<DateTimeToText>,
     "The date and time of DateTime in the user's regional formats (on Linux the %x and %X formats "
     "of the LC_TIME locale), separated by a blank; the date alone when the time is exactly "
     "midnight."},
    {"TimeToStr", "function TimeToStr(Time: TDateTime): string;", FormatDate<TimeToText>,
     "The time part of Time in the user's long time format (on Linux the %X format of the LC_TIME "
     "locale)."},
    {"DateToStr", "function DateToStr(Date: TDateTime): string;", FormatDate<DateToText>,
     "The date part of Date in the user's short date format (on Linux the %x format of the LC_TIME "
     "locale)."},
};

}  // namespace

// The span points into a constant with static storage, so it stays valid after the call.
std::span<const TBuiltinRoutine> DateRoutines() {
  return kRoutines;
}

}  // namespace tarvo::builtins
