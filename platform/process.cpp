// Process start through fork and execve, so no character of a command line reaches a shell,
// and the waits for started programs.
#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/cmdline.h"
#include "platform/signals.h"

extern char** environ;

namespace tarvo::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at the interrupt flag and the clock: a signal may reach another
// thread, so no wait can count on being woken by it.
constexpr std::chrono::milliseconds kWaitTick{20};
// How long a program may take to end after an interrupt was passed on before it is killed.
constexpr std::chrono::seconds kInterruptGrace{3};
constexpr const char* kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

bool IsRunnableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The file [program] names, searched along PATH as a shell would when it has no '/'. Empty
// with [error] set when there is none.
std::string ProgramPath(const std::string& program, int& error) {
  error = ENOENT;
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) {
    error = 0;
    return program;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : kDefaultPath;
  while (true) {
    const size_t cut = dirs.find(':');
    std::string dir(dirs.substr(0, cut));
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + program;
    if (IsRunnableFile(candidate)) {
      error = 0;
      return candidate;
    }
    if (cut == std::string_view::npos) return {};
    dirs.remove_prefix(cut + 1);
  }
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// One pipe whose read end stays with us; both ends are closed on exec.
struct TPipe {
  int Read = -1;
  int Write = -1;
  bool Open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    Read = fds[0];
    Write = fds[1];
    return true;
  }
  ~TPipe() {
    CloseFd(Read);
    CloseFd(Write);
  }
};

// Starts [argv] in [folder] with standard output and error on [outFd] and [errFd] (-1: ours).
// With [tied] the program is killed when this process ends. Returns 0 or the error number.
int Launch(const std::vector<std::string>& argv, const std::string& folder, int outFd, int errFd,
           bool tied, pid_t& pid) {
  if (argv.empty()) return ENOENT;
  int error = 0;
  const std::string path = ProgramPath(argv[0], error);
  if (error != 0) return error;
  // Everything the child needs is made before the fork: after it, only calls that are safe in
  // a copy of a process with threads.
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  TPipe report;
  if (!report.Open()) return errno;
  const pid_t parent = getpid();
  pid = fork();
  if (pid < 0) return errno;
  if (pid == 0) {
    int failure = 0;
    if (tied && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)) _exit(127);
    if (!folder.empty() && chdir(folder.c_str()) != 0) failure = errno;
    if (failure == 0 && outFd >= 0 && dup2(outFd, 1) < 0) failure = errno;
    if (failure == 0 && errFd >= 0 && dup2(errFd, 2) < 0) failure = errno;
    if (failure == 0) {
      execve(path.c_str(), args.data(), environ);
      failure = errno;
    }
    // The exec closed the report pipe on success; reaching here, it tells the parent why not.
    [[maybe_unused]] ssize_t n = write(report.Write, &failure, sizeof failure);
    _exit(127);
  }
  CloseFd(report.Write);
  int failure = 0;
  ssize_t n;
  while ((n = read(report.Read, &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  if (n == static_cast<ssize_t>(sizeof failure)) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return failure;
  }
  return 0;
}

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 0;
}

// Appends what [fd] has now to [out]; closes it at its end or on an error.
void ReadAvailable(int& fd, std::string& out) {
  char buffer[65536];
  while (fd >= 0) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    CloseFd(fd);
  }
}

// Waits for [pid] while collecting [outFd] and [errFd] (-1: nothing to collect).
int WaitChild(pid_t pid, int outFd, int errFd, int timeoutMs, std::string& out, std::string& err) {
  for (int fd : {outFd, errFd})
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  // An interrupt that came before the program started (a finally section running after
  // Ctrl+C) is not this program's business.
  const bool watchInterrupt = !InterruptFlag().load();
  const auto start = Clock::now();
  Clock::time_point interruptedAt{};
  bool passedOn = false, killed = false, timedOut = false;
  int waitStatus = 0;
  // The process descriptor wakes the wait when the program ends; without one (an old kernel)
  // the tick finds it.
  int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  while (true) {
    pollfd fds[3];
    nfds_t count = 0;
    for (int fd : {outFd, errFd, ended})
      if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
    poll(fds, count, static_cast<int>(kWaitTick.count()));
    ReadAvailable(outFd, out);
    ReadAvailable(errFd, err);
    const pid_t done = waitpid(pid, &waitStatus, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD)) break;
    const auto now = Clock::now();
    if (watchInterrupt && !passedOn && InterruptFlag().load()) {
      kill(pid, InterruptSignal());
      passedOn = true;
      interruptedAt = now;
    }
    const bool overdue = passedOn && now - interruptedAt > kInterruptGrace;
    const bool expired = timeoutMs > 0 && now - start >= std::chrono::milliseconds(timeoutMs);
    if (!killed && (overdue || expired)) {
      kill(pid, SIGKILL);
      killed = true;
      timedOut = expired && !passedOn;
    }
  }
  CloseFd(ended);
  // What the program wrote before it ended; a program it started may keep the pipe open, so
  // nothing is waited for.
  ReadAvailable(outFd, out);
  ReadAvailable(errFd, err);
  return timedOut ? kChildTimedOut : StatusOf(waitStatus);
}

std::string CommandOf(std::string_view cmdline, std::string_view params) {
  std::string command(cmdline);
  command += ' ';
  command += params;
  return command;
}

}  // namespace

TChildResult RunChild(const TChildRequest& request) {
  TChildResult result;
  TPipe out, err;
  if (request.Output != TChildOutput::Inherit && !out.Open()) {
    result.StartError = errno;
    return result;
  }
  if (request.Output == TChildOutput::Separate && !err.Open()) {
    result.StartError = errno;
    return result;
  }
  const int childOut = out.Write;
  const int childErr = request.Output == TChildOutput::Merged ? out.Write : err.Write;
  pid_t pid = 0;
  result.StartError = Launch(request.Argv, request.Folder, childOut, childErr, true, pid);
  if (result.StartError != 0) return result;
  // Our copies of the write ends would keep the pipes from ever reporting their end.
  CloseFd(out.Write);
  CloseFd(err.Write);
  result.Status = WaitChild(pid, out.Read, err.Read, request.TimeoutMs, result.Out, result.Err);
  out.Read = err.Read = -1;  // closed by the wait
  return result;
}

int StartDetached(const std::vector<std::string>& argv) {
  pid_t pid = 0;
  if (const int error = Launch(argv, {}, -1, -1, false, pid)) return error;
  // Reaping in the background keeps the started program from lingering as a zombie without
  // changing how the process treats SIGCHLD for anyone else.
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}

std::vector<std::string> ShellCommand(std::string_view cmdline, std::string_view params) {
  std::vector<std::string> argv = SplitCommandLine(CommandOf(cmdline, params));
  if (!argv.empty()) std::replace(argv[0].begin(), argv[0].end(), '\\', '/');
  return argv;
}

std::string StartFailureText(std::string_view cmdline, std::string_view params, int error) {
  return "Failed to execute " + CommandOf(cmdline, params) + " : " + std::to_string(error);
}

void ShellRun(std::string_view cmdline, std::string_view params, int /*windowType*/) {
  if (const int error = StartDetached(ShellCommand(cmdline, params)))
    throw EProcessStart(StartFailureText(cmdline, params, error));
}

void ShellRunWait(std::string_view cmdline, std::string_view params, int /*windowType*/) {
  TChildRequest request;
  request.Argv = ShellCommand(cmdline, params);
  if (const int error = RunChild(request).StartError)
    throw EProcessStart(StartFailureText(cmdline, params, error));
}

void Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  const bool watchInterrupt = !InterruptFlag().load();
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (auto now = Clock::now(); now < end; now = Clock::now()) {
    if (watchInterrupt && InterruptFlag().load()) return;
    std::this_thread::sleep_for(std::min<Clock::duration>(end - now, kWaitTick));
  }
}

}  // namespace tarvo::platform
