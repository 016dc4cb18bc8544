// tvRun: runs the script file named on its command line.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/program.h"
#include "platform/stdstreams.h"
#include "runner/runner.h"

int main(int argc, char** argv) {
  tarvo::platform::PrepareHeapForShortRun();
  tarvo::platform::GuardStandardStreams();
  // Dates and times that scripts format follow the user's regional settings.
  tarvo::platform::UseUserTimeLocale();
  return tarvo::runner::RunMain(tarvo::platform::ProgramArguments(argc, argv), stdout, stderr);
}
