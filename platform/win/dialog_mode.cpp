// The dialog mode on Windows: the desktop is there without a variable naming it, so windows
// are tried unless the console is asked for; whether they can be shown is the GUI module's to
// say, and without one the reason goes to standard error once.
#include "platform/dialogs.h"

#include <cstdlib>
#include <string_view>

namespace tarvo::platform {

TDialogMode DialogModeFromEnvironment() {
  const char* ui = std::getenv("TARVO_UI");
  return ui && std::string_view(ui) == "console" ? TDialogMode::Console : TDialogMode::Window;
}

}  // namespace tarvo::platform
