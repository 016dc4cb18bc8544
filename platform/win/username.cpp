// The account name through GetUserNameW.
#include "platform/username.h"

#include <lmcons.h>

#include "platform/win/wide.h"

namespace tarvo::platform {

std::string UserName() {
  wchar_t name[UNLEN + 1] = {};
  DWORD size = UNLEN + 1;
  if (GetUserNameW(name, &size) && size > 0) return win::Narrow(name);
  wchar_t fallback[UNLEN + 1] = {};
  const DWORD n = GetEnvironmentVariableW(L"USERNAME", fallback, UNLEN + 1);
  return n > 0 && n <= UNLEN ? win::Narrow(fallback) : std::string();
}

}  // namespace tarvo::platform
