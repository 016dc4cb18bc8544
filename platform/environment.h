// The process's environment variables, which the programs it starts inherit.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::platform {

// The value of variable [name], or nothing when it is not set.
std::optional<std::string> GetEnvironmentVariable(std::string_view name);

// Sets variable [name] to [value]. False when [name] is empty or holds '=' or a NUL, or
// [value] holds a NUL: such a variable cannot exist.
bool SetEnvironmentVariable(std::string_view name, std::string_view value);

// Removes variable [name]; removing one that is not set is no error. False for a name that
// SetEnvironmentVariable refuses.
bool UnsetEnvironmentVariable(std::string_view name);

// Every variable as "NAME=VALUE", in the order the process holds them.
std::vector<std::string> EnvironmentList();

}  // namespace tarvo::platform
