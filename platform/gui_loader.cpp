// dlopen of the GUI module next to the running program or in the install's library folder.
#include "platform/gui_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace tarvo::platform {
namespace {

// Finds the GUI module's file, loads it and hands out its function table. GuiModule searches once
// per process, skips paths where no file exists and stops at the first table that loads. The
// outcome is kept in statics, so later calls get the same table or the same error without another
// try.
std::string ExecutableDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace

std::vector<std::string> GuiModuleCandidates(const std::string& exeDir) {
  const std::filesystem::path dir(exeDir);
  // For /opt/app/bin the second path becomes /opt/app/lib/tarvo/libtarvo_gui.so.
  return {(dir / kTarvoGuiFileName).string(),
          (dir / ".." / "lib" / "tarvo" / kTarvoGuiFileName).lexically_normal().string()};
}

const TarvoGuiTable* LoadGuiModuleFrom(const std::string& path, std::string& error) {
  // RTLD_NOW makes unresolved functions fail here, not in the middle of a dialog call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = dlerror();
    return nullptr;
  }
  auto entry = reinterpret_cast<TarvoGuiEntry>(dlsym(handle, kTarvoGuiEntryName));
  const TarvoGuiTable* table = entry ? entry() : nullptr;
  // The version is compared before any function pointer is used, since another version may lay out
  // the table differently.
  if (!table || table->Version != kTarvoGuiVersion) {
    error = path + ": not a matching GUI module";
    dlclose(handle);
    return nullptr;
  }
  return table;
}

const TarvoGuiTable* GuiModule(std::string& error) {
  static std::once_flag once;
  static const TarvoGuiTable* table = nullptr;
  static std::string firstError;
  std::call_once(once, [] {
    for (const std::string& path : GuiModuleCandidates(ExecutableDir())) {
      if (!std::filesystem::exists(path)) continue;
      table = LoadGuiModuleFrom(path, firstError);
      if (table) return;
    }
    if (firstError.empty()) firstError = std::string(kTarvoGuiFileName) + " not found";
  });
  if (!table) error = firstError;
  return table;
}

}  // namespace tarvo::platform
