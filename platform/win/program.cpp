// Program arguments from the wide command line, and the locale named in the environment the
// way POSIX systems read it, which the C runtime's setlocale(LC_TIME, "") does not.
#include "platform/program.h"

#include <clocale>
#include <cstdlib>

#include "platform/win/wide.h"
// After windows.h.
#include <shellapi.h>

namespace tarvo::platform {
namespace {

// "de_DE.UTF-8" as the runtime names it, "de-DE"; "C" and "POSIX" as "C".
std::string RuntimeLocaleName(std::string name) {
  if (name == "POSIX") return "C";
  name = name.substr(0, name.find_first_of(".@"));
  for (char& c : name)
    if (c == '_') c = '-';
  return name;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i)
    args.push_back(win::Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

void UseUserTimeLocale() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    // A name the runtime does not know leaves the system's settings, as on POSIX systems.
    if (std::setlocale(LC_TIME, RuntimeLocaleName(value).c_str()) == nullptr)
      std::setlocale(LC_TIME, "");
    return;
  }
  std::setlocale(LC_TIME, "");
}

}  // namespace tarvo::platform
