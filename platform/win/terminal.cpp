// Console echo through the console's input mode.
#include "platform/terminal.h"

#include <io.h>

#include "platform/win/wide.h"

namespace tarvo::platform {

bool IsTerminal(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

struct TEchoOff::TSaved {
  HANDLE Console = nullptr;
  DWORD Mode = 0;
};

TEchoOff::TEchoOff(int fd) : FFd(fd), FSaved(std::make_unique<TSaved>()) {
  FSaved->Console = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (FSaved->Console == INVALID_HANDLE_VALUE || !GetConsoleMode(FSaved->Console, &FSaved->Mode)) {
    FSaved.reset();
    return;
  }
  SetConsoleMode(FSaved->Console, FSaved->Mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
}

TEchoOff::~TEchoOff() {
  if (FSaved) SetConsoleMode(FSaved->Console, FSaved->Mode);
}

}  // namespace tarvo::platform
