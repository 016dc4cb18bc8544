// tvRun: runs the script file named on its command line.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/stdstreams.h"
#include "runner/runner.h"

int main(int argc, char** argv) {
  tarvo::platform::PrepareHeapForShortRun();
  tarvo::platform::GuardStandardStreams();
  // Dates and times that scripts format follow the user's regional settings.
  std::setlocale(LC_TIME, "");
  std::vector<std::string> args(argv + 1, argv + argc);
  return tarvo::runner::RunMain(args, stdout, stderr);
}
