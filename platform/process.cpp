// Process start through posix_spawn, so no character of a command line reaches a shell.
#include "platform/process.h"

#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/cmdline.h"

extern char** environ;

namespace tarvo::platform {
namespace {

// posix_spawnp reports a missing program itself; an empty command line has no program at all,
// which is the same failure to the caller.
int Spawn(const std::vector<std::string>& argv, pid_t& pid) {
  if (argv.empty()) return ENOENT;
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
}

void WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

std::string CommandOf(std::string_view cmdline, std::string_view params) {
  std::string command(cmdline);
  command += ' ';
  command += params;
  return command;
}

void ThrowStartFailure(const std::string& command, int error) {
  throw EProcessStart("Failed to execute " + command + " : " + std::to_string(error));
}

}  // namespace

int StartDetached(const std::vector<std::string>& argv) {
  pid_t pid = 0;
  if (const int error = Spawn(argv, pid)) return error;
  // Reaping in the background keeps the started program from lingering as a zombie without
  // changing how the process treats SIGCHLD for anyone else.
  std::thread([pid] { WaitFor(pid); }).detach();
  return 0;
}

int RunAndWait(const std::vector<std::string>& argv) {
  pid_t pid = 0;
  if (const int error = Spawn(argv, pid)) return error;
  WaitFor(pid);
  return 0;
}

void ShellRun(std::string_view cmdline, std::string_view params, int /*windowType*/) {
  const std::string command = CommandOf(cmdline, params);
  if (const int error = StartDetached(SplitCommandLine(command))) ThrowStartFailure(command, error);
}

void ShellRunWait(std::string_view cmdline, std::string_view params, int /*windowType*/) {
  const std::string command = CommandOf(cmdline, params);
  if (const int error = RunAndWait(SplitCommandLine(command))) ThrowStartFailure(command, error);
}

void Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tarvo::platform
