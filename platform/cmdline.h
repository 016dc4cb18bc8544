// Splits a one-string command line into program and arguments the way Windows programs do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::platform {

// The program and arguments of [commandLine]. The program name ends at the first blank unless
// it begins with a double quote, in which case it runs to the next double quote; backslashes in
// it are plain characters. Every later argument follows the C runtime's rules: blanks (space,
// tab) separate arguments outside double quotes; a double quote starts or ends a quoted part;
// "" inside a quoted part is one literal quote; 2n backslashes before a quote give n
// backslashes and the quote keeps its meaning, 2n+1 give n backslashes and a literal quote;
// backslashes before anything else stay as written. Empty when the text holds only blanks.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace tarvo::platform
