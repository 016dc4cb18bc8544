// Whether a person types on a descriptor, and typing without echo for answers such as
// passwords.
#pragma once

#include <memory>

namespace tarvo::platform {

// True when [fd] is a terminal (a console on Windows, where the null device counts as a
// character device too and so is no sign of a person).
bool IsTerminal(int fd);

// Turns echo off on the terminal [fd] for as long as it lives and restores the old settings
// after; does nothing when [fd] is no terminal.
class TEchoOff {
 public:
  explicit TEchoOff(int fd);
  ~TEchoOff();
  TEchoOff(const TEchoOff&) = delete;
  TEchoOff& operator=(const TEchoOff&) = delete;

 private:
  struct TSaved;  // the terminal's settings before, null when [fd] is no terminal
  int FFd;
  std::unique_ptr<TSaved> FSaved;
};

}  // namespace tarvo::platform
