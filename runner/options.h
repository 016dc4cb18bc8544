// The runner's command line: options before the script file name, the rest ignored.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::runner {

enum class TRunMode { Run, Check, Listing, Help, Version, Usage };

struct TRunnerOptions {
  TRunMode Mode = TRunMode::Usage;
  std::string ScriptFile;
  std::vector<std::string> Defines;
  bool Quiet = false;
};

inline constexpr std::string_view kUsageLine =
    "usage: tvRun [--check | --listing] [-q] [-D NAME]... [--] <script file> [ignored...]";

// Reads [args] (without the program name). False with [error] set for an unknown option or a
// -D without its name.
bool ParseArguments(std::span<const std::string> args, TRunnerOptions& options, std::string& error);

}  // namespace tarvo::runner
