// What a program's main takes from the system: its arguments, in UTF-8, and the user's
// regional settings for dates and times.
#pragma once

#include <string>
#include <vector>

namespace tarvo::platform {

// The arguments the program was started with, without its own name.
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Dates and times formatted through the C library follow the user's settings: LC_ALL, else
// LC_TIME, else LANG, as set in the environment, else the system's own.
void UseUserTimeLocale();

}  // namespace tarvo::platform
