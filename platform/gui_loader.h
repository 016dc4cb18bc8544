// Finds and loads the GUI module on first use, so a run that shows no dialog never loads Qt.
#pragma once

#include <string>
#include <vector>

#include "platform/gui_module.h"

namespace tarvo::platform {

// Where the module may lie for a program in [exeDir]: beside it, then in the install's
// lib/tarvo folder.
std::vector<std::string> GuiModuleCandidates(const std::string& exeDir);

// Loads the module at [path] and returns its table, or null with the reason in [error].
// The module stays loaded for the rest of the process.
const TarvoGuiTable* LoadGuiModuleFrom(const std::string& path, std::string& error);

// The table of the first module found beside the running program, loaded once per process;
// null with the reason in [error] when there is none.
const TarvoGuiTable* GuiModule(std::string& error);

}  // namespace tarvo::platform
