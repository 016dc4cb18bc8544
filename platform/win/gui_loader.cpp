// The GUI module on Windows: the table of the system's own dialogs, built in. Scripts' windows
// would need a Qt for Windows, so the table has no drawing, window or peer entries, and drawing,
// forms and controls say why they cannot work.
#include "platform/gui_loader.h"

#include "platform/win/system_dialogs.h"

namespace tarvo::platform {

std::vector<std::string> GuiModuleCandidates(const std::string& /*exeDir*/) {
  return {};
}

const TarvoGuiTable* LoadGuiModuleFrom(const std::string& path, std::string& error) {
  const HMODULE module = LoadLibraryW(win::SystemPath(path).c_str());
  if (module == nullptr) {
    error = path + ": " + win::ErrorText(GetLastError());
    return nullptr;
  }
  auto entry = reinterpret_cast<TarvoGuiEntry>(
      reinterpret_cast<void*>(GetProcAddress(module, kTarvoGuiEntryName)));
  const TarvoGuiTable* table = entry ? entry() : nullptr;
  if (!table || table->Version != kTarvoGuiVersion) {
    error = path + ": not a matching GUI module";
    FreeLibrary(module);
    return nullptr;
  }
  return table;
}

const TarvoGuiTable* GuiModule(std::string& /*error*/) {
  return win::SystemDialogTable();
}

}  // namespace tarvo::platform
