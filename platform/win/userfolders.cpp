// Shell-folder names mapped to the system's known folders.
#include "platform/userfolders.h"

#include "platform/win/wide.h"
// After windows.h.
#include <knownfolders.h>
#include <shlobj.h>

namespace tarvo::platform {
namespace {

struct TFolderName {
  std::string_view ShellName;
  const KNOWNFOLDERID& Id;
};

const TFolderName kFolders[] = {
    {"Desktop", FOLDERID_Desktop},
    {"Personal", FOLDERID_Documents},
    {"My Music", FOLDERID_Music},
    {"My Pictures", FOLDERID_Pictures},
    {"My Video", FOLDERID_Videos},
    {"Templates", FOLDERID_Templates},
    {"{374DE290-123F-4565-9164-39C4925E467B}", FOLDERID_Downloads},
    {"AppData", FOLDERID_RoamingAppData},
    {"Local AppData", FOLDERID_LocalAppData},
    {"Cache", FOLDERID_InternetCache},
    {"Fonts", FOLDERID_Fonts},
    {"Startup", FOLDERID_Startup},
    {"Programs", FOLDERID_Programs},
    {"Start Menu", FOLDERID_StartMenu},
    {"Recent", FOLDERID_Recent},
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string KnownFolder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
    folder = win::Narrow(path);
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::string UserFolder(std::string_view name) {
  for (const TFolderName& f : kFolders)
    if (SameName(f.ShellName, name)) return KnownFolder(f.Id);
  return {};
}

}  // namespace tarvo::platform
