// The GUI module on Windows: this build has none, since the windows of scripts need a Qt for
// Windows. Dialogs use the console and drawing, forms and controls say why they cannot work.
#include "platform/gui_loader.h"

#include "platform/win/wide.h"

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

const TarvoGuiTable* GuiModule(std::string& error) {
  error = "this build of tvRun has no windows for scripts";
  return nullptr;
}

}  // namespace tarvo::platform
