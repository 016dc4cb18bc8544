// Date routines over the locale-aware date text of datetimetext.
#include "builtins/dates.h"

#include "builtins/datetimetext.h"
#include "builtins/textparams.h"

namespace tarvo::builtins {

namespace {

// The formatter is a template argument, so each table entry below gets its own plain function with
// the signature the routine table stores.
template <std::string (*Text)(double)>
bool FormatDate(executor::TPSExec&, void*, std::span<const executor::TPSValueRef> params,
                executor::TPSValueRef result) {
  // The value counts days, with the time as the fraction: 1.5 is noon on 31 December 1899.
  const auto value = static_cast<double>(executor::ReadFloat(params[0].Data, params[0].Type));
  WriteResultText(result, Text(value));
  return true;
}

constexpr TBuiltinRoutine kRoutines[] = {
    {"DateTimeToStr", "function DateTimeToStr(DateTime: TDateTime): string;",
     FormatDate<DateTimeToText>},
    {"TimeToStr", "function TimeToStr(Time: TDateTime): string;", FormatDate<TimeToText>},
    {"DateToStr", "function DateToStr(Date: TDateTime): string;", FormatDate<DateToText>},
};

}  // namespace

// The span points at a table with static storage, so it stays valid after the call.
std::span<const TBuiltinRoutine> DateRoutines() {
  return kRoutines;
}

}  // namespace tarvo::builtins
