// The generation date and the user name that head a generated script.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace tarvo::wizard {

// The date in the locale's date format, then, unless the time is exactly midnight, a blank and
// the time in the locale's time format.
std::string GenerationStamp(const std::tm& when);

// [accountName] as the script names its author. Names longer than the Windows user-name buffer
// the scripts were first written for come out empty, as they always have.
std::string ScriptUserName(std::string_view accountName);

}  // namespace tarvo::wizard
