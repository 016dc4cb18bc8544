// The runner's command line: options before the script file name, the rest ignored.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::runner {

enum class TRunMode { Run, Check, Listing, Help, Version, Usage };

struct TRunnerOptions {
  TRunMode Mode = TRunMode::Usage;
  std::string ScriptFile;
  // What follows the script file's name, handed to the script.
  std::vector<std::string> ScriptArguments;
  std::vector<std::string> Defines;
  bool Quiet = false;
  // Bytes the script's values may take; 0 leaves the executor's default.
  uint64_t MemoryLimit = 0;
};

inline constexpr std::string_view kUsageLine =
    "usage: tvRun [--check | --listing] [-q] [-D NAME]... [--memory-limit SIZE] [--] <script "
    "file> [argument...]";

// Reads [args] (without the program name). False with [error] set for an unknown option, a
// -D without a name or with a value, or a --memory-limit without a valid size. Without a script
// file name the mode is Usage (unless --help or --version asked for something else).
bool ParseArguments(std::span<const std::string> args, TRunnerOptions& options, std::string& error);

}  // namespace tarvo::runner
