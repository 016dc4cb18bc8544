// Parsing of the runner's command line.
#include "runner/options.h"

namespace tarvo::runner {

namespace {

bool IsOption(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-';
}

}  // namespace

bool ParseArguments(std::span<const std::string> args, TRunnerOptions& options,
                    std::string& error) {
  options = {};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      if (i + 1 < args.size()) {
        options.ScriptFile = args[i + 1];
        if (options.Mode == TRunMode::Usage) options.Mode = TRunMode::Run;
      }
      break;
    }
    if (!IsOption(arg)) {
      options.ScriptFile = arg;
      if (options.Mode == TRunMode::Usage) options.Mode = TRunMode::Run;
      break;
    }
    if (arg == "--help" || arg == "-h") {
      options.Mode = TRunMode::Help;
      return true;
    }
    if (arg == "--version") {
      options.Mode = TRunMode::Version;
      return true;
    }
    if (arg == "--check") {
      options.Mode = TRunMode::Check;
    } else if (arg == "--listing") {
      options.Mode = TRunMode::Listing;
    } else if (arg == "-q" || arg == "--quiet") {
      options.Quiet = true;
    } else if (arg == "-D" && i + 1 < args.size()) {
      options.Defines.push_back(args[++i]);
    } else if (arg.starts_with("-D") && arg.size() > 2) {
      options.Defines.push_back(arg.substr(2));
    } else if (arg == "-D") {
      error = "option -D needs a name";
      return false;
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  // Options without a script file name have nothing to act on.
  if (options.ScriptFile.empty() && options.Mode != TRunMode::Usage) options.Mode = TRunMode::Usage;
  return true;
}

}  // namespace tarvo::runner
