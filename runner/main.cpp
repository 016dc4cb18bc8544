// tvRun: runs the script file named on its command line.
#include <cstdio>
#include <string>
#include <vector>

#include "runner/runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tarvo::runner::RunMain(args, stdout, stderr);
}
