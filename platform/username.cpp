// User account lookup through the password database.
#include "platform/username.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tarvo::platform {
namespace {

// Used when sysconf cannot say how large an account record may get.
constexpr long kFallbackRecordSize = 16384;

}  // namespace

std::string UserName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = kFallbackRecordSize;
  std::vector<char> buffer(static_cast<size_t>(size));
  passwd record{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found)
    return found->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

}  // namespace tarvo::platform
