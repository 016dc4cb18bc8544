// Terminal echo through termios.
#include "platform/terminal.h"

#include <termios.h>
#include <unistd.h>

namespace tarvo::platform {

bool IsTerminal(int fd) {
  return isatty(fd) != 0;
}

struct TEchoOff::TSaved {
  termios Settings{};
};

TEchoOff::TEchoOff(int fd) : FFd(fd), FSaved(std::make_unique<TSaved>()) {
  if (tcgetattr(fd, &FSaved->Settings) != 0) {
    FSaved.reset();
    return;
  }
  termios quiet = FSaved->Settings;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // TCSANOW, not TCSAFLUSH: an answer typed ahead must not be thrown away.
  tcsetattr(fd, TCSANOW, &quiet);
}

TEchoOff::~TEchoOff() {
  if (FSaved) tcsetattr(FFd, TCSANOW, &FSaved->Settings);
}

}  // namespace tarvo::platform
