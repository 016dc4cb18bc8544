// Date and time values of scripts (TDateTime: days since 30 December 1899, the time as the
// fraction of the day) as the text of the user's regional settings.
#pragma once
#include <string>

namespace tarvo::builtins {

// The short date, a blank and the long time; the date alone when the time is exactly
// midnight. Both forms follow the process's time locale.
std::string DateTimeToText(double dateTime);

// The current local date and time as a TDateTime.
double NowDateTime();

}  // namespace tarvo::builtins
