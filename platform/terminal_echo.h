// Typing without echo on a terminal, for answers such as passwords.
#pragma once

#include <memory>

namespace tarvo::platform {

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
