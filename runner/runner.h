// The runner: runs, checks or lists one script file and reports the outcome through its
// exit status and standard error.
#pragma once
#include <cstdio>
#include <span>
#include <string>

namespace tarvo::runner {

// Exit statuses: the script compiled and ran to its end (or --check/--listing succeeded);
// the file is missing or it did not preprocess or compile; it stopped with an uncaught
// run-time error, or the command line was wrong; it was stopped by an interrupt (128 + the
// signal, as shells report it: 130 for Ctrl+C, 143 for SIGTERM). A script's Halt gives its own.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNotCompiled = 1;
inline constexpr int kExitRunError = 2;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;

// Runs the command line [args] (without the program name); normal output goes to [out],
// diagnostics to [err].
int RunMain(std::span<const std::string> args, std::FILE* out, std::FILE* err);

}  // namespace tarvo::runner
