// The one decision per process about a person at a display, shared by dialogs and drawing:
// made on the first need, kept for the rest of the process. With a person, dialogs show
// windows; without one (no display named, one that does not answer, or TARVO_UI=console)
// every dialog keeps its terminal or cancel behaviour, and drawing runs on Qt's offscreen
// platform.
#pragma once

#include <string>

#include "platform/gui_module.h"

namespace tarvo::platform {

// The module when dialogs may show windows, else null; the first time it is null for a
// reason other than the console setting, the reason goes to standard error.
const TarvoGuiTable* GuiForDialogs();

// Whether script windows run: with a person at a display, or on the offscreen platform when
// TARVO_UI is "offscreen" (windows that nobody sees, for tests; dialogs keep to the terminal).
bool WindowsRun();

// The module with its application started when WindowsRun, else null.
const TarvoGuiTable* GuiForWindows();

// The module with an application started for drawing (offscreen without a person), or null
// with the reason in [error] when the module cannot be loaded.
const TarvoGuiTable* GuiForDrawing(std::string& error);

}  // namespace tarvo::platform
