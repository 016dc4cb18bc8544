// Document verbs through ShellExecuteW and the associations the user set up.
#include "platform/shell.h"

#include "platform/win/wide.h"
// After windows.h.
#include <shellapi.h>

namespace tarvo::platform {

// The system does the verb; failures are ignored as on every system.
void ShellVerb(std::string_view verb, std::string_view file, std::string_view params) {
  if (file.empty()) return;
  const std::wstring v = win::Widen(verb), f = win::SystemPath(file), p = win::Widen(params);
  ShellExecuteW(nullptr, v.empty() ? nullptr : v.c_str(), f.c_str(),
                p.empty() ? nullptr : p.c_str(), nullptr, SW_SHOWNORMAL);
}

}  // namespace tarvo::platform
