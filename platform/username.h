// The name of the user the process runs for.
#pragma once

#include <string>

namespace tarvo::platform {

// The account name of the effective user; $USER when the account database has no entry,
// empty when neither is known.
std::string UserName();

}  // namespace tarvo::platform
