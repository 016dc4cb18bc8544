// Environment variables of the process's own block, which CreateProcessW hands on.
#include "platform/environment.h"

#include "platform/win/wide.h"

namespace tarvo::platform {
namespace {

// '=' may begin a name here: the system keeps a drive's current folder as "=C:".
bool ValidName(std::string_view name) {
  return !name.empty() && name.find_first_of(std::string_view("=\0", 2)) == std::string_view::npos;
}

}  // namespace

std::optional<std::string> GetEnvironmentVariable(std::string_view name) {
  if (!ValidName(name)) return std::nullopt;
  const std::wstring wide = win::Widen(name);
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n =
        GetEnvironmentVariableW(wide.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (n < value.size()) {
      value.resize(n);
      return win::Narrow(value);
    }
    value.resize(n);
  }
}

bool SetEnvironmentVariable(std::string_view name, std::string_view value) {
  if (!ValidName(name) || value.find('\0') != std::string_view::npos) return false;
  return SetEnvironmentVariableW(win::Widen(name).c_str(), win::Widen(value).c_str()) != 0;
}

bool UnsetEnvironmentVariable(std::string_view name) {
  if (!ValidName(name)) return false;
  const std::wstring wide = win::Widen(name);
  return SetEnvironmentVariableW(wide.c_str(), nullptr) != 0 ||
         GetLastError() == ERROR_ENVVAR_NOT_FOUND;
}

std::vector<std::string> EnvironmentList() {
  std::vector<std::string> list;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return list;
  for (const wchar_t* entry = block; *entry != L'\0';) {
    const std::wstring_view text(entry);
    // The per-drive current folders ("=C:=C:\...") are the system's, not variables.
    if (text.front() != L'=') list.push_back(win::Narrow(text));
    entry += text.size() + 1;
  }
  FreeEnvironmentStringsW(block);
  return list;
}

}  // namespace tarvo::platform
