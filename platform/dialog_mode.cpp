// The dialog mode from the variables that name a display.
#include "platform/dialogs.h"

#include <cstdlib>

namespace tarvo::platform {

TDialogMode DialogModeFromEnvironment() {
  return ChooseDialogMode(std::getenv("TARVO_UI"), std::getenv("DISPLAY"),
                          std::getenv("WAYLAND_DISPLAY"));
}

}  // namespace tarvo::platform
