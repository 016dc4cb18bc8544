// Program arguments as the system passes them, and the locale through setlocale.
#include "platform/program.h"

#include <clocale>

namespace tarvo::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void UseUserTimeLocale() {
  std::setlocale(LC_TIME, "");
}

}  // namespace tarvo::platform
