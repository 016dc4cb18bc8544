// The dialog mode on Windows: a person is taken to be there when the process's window station
// is the visible one and standard input and output are the console, not redirected.
#include <cstdlib>

#include "platform/dialogs.h"
#include "platform/terminal.h"
#include "platform/win/system_dialogs.h"

namespace tarvo::platform {

TDialogMode DialogModeFromEnvironment() {
  return ChooseDesktopDialogMode(std::getenv("TARVO_UI"), win::VisibleDesktop(), IsTerminal(0),
                                 IsTerminal(1));
}

}  // namespace tarvo::platform
