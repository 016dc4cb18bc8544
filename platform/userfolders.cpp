// Shell-folder names mapped to the XDG user directories ($XDG_CONFIG_HOME/user-dirs.dirs) and
// base directories, with the XDG defaults where nothing is configured.
#include "platform/userfolders.h"

#include <strings.h>
#include <cstdlib>
#include <fstream>

namespace tarvo::platform {

namespace {

enum class TBase { UserDir, Config, Data, Cache };

struct TFolderName {
  std::string_view ShellName;
  TBase Base;
  std::string_view Key;      // user-dirs.dirs key for UserDir, else a sub-folder of the base
  std::string_view Default;  // below $HOME, for UserDir
};

constexpr TFolderName kFolders[] = {
    {"Desktop", TBase::UserDir, "XDG_DESKTOP_DIR", "Desktop"},
    {"Personal", TBase::UserDir, "XDG_DOCUMENTS_DIR", "Documents"},
    {"My Music", TBase::UserDir, "XDG_MUSIC_DIR", "Music"},
    {"My Pictures", TBase::UserDir, "XDG_PICTURES_DIR", "Pictures"},
    {"My Video", TBase::UserDir, "XDG_VIDEOS_DIR", "Videos"},
    {"Templates", TBase::UserDir, "XDG_TEMPLATES_DIR", "Templates"},
    {"{374DE290-123F-4565-9164-39C4925E467B}", TBase::UserDir, "XDG_DOWNLOAD_DIR", "Downloads"},
    {"AppData", TBase::Config, "", ""},
    {"Local AppData", TBase::Data, "", ""},
    {"Cache", TBase::Cache, "", ""},
    {"Fonts", TBase::Data, "fonts", ""},
    {"Startup", TBase::Config, "autostart", ""},
    {"Programs", TBase::Data, "applications", ""},
    {"Start Menu", TBase::Data, "applications", ""},
    {"Recent", TBase::Data, "recent", ""},
};

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// An XDG base directory: the variable when it holds an absolute path, else $HOME + fallback.
std::string BaseDir(const char* variable, std::string_view fallback) {
  std::string v = Env(variable);
  if (!v.empty() && v[0] == '/') return v;
  return Env("HOME") + "/" + std::string(fallback);
}

// The value of [key] in user-dirs.dirs (lines KEY="$HOME/Folder"), with $HOME expanded;
// empty when the file or the key is missing.
std::string UserDirsValue(std::string_view key) {
  std::ifstream in(BaseDir("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() <= key.size() + 2 || line.compare(0, key.size(), key) != 0 ||
        line[key.size()] != '=')
      continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    constexpr std::string_view kHome = "$HOME";
    if (value.compare(0, kHome.size(), kHome) == 0)
      value = Env("HOME") + value.substr(kHome.size());
    return value;
  }
  return {};
}

std::string Resolve(const TFolderName& f) {
  std::string dir;
  switch (f.Base) {
    case TBase::UserDir:
      dir = UserDirsValue(f.Key);
      return dir.empty() ? Env("HOME") + "/" + std::string(f.Default) : dir;
    case TBase::Config:
      dir = BaseDir("XDG_CONFIG_HOME", ".config");
      break;
    case TBase::Data:
      dir = BaseDir("XDG_DATA_HOME", ".local/share");
      break;
    case TBase::Cache:
      dir = BaseDir("XDG_CACHE_HOME", ".cache");
      break;
  }
  return f.Key.empty() ? dir : dir + "/" + std::string(f.Key);
}

}  // namespace

std::string UserFolder(std::string_view name) {
  for (const TFolderName& f : kFolders)
    if (f.ShellName.size() == name.size() &&
        strncasecmp(f.ShellName.data(), name.data(), name.size()) == 0)
      return Env("HOME").empty() ? std::string() : Resolve(f);
  return {};
}

}  // namespace tarvo::platform
