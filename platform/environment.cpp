// Environment variables over the C library's setenv, unsetenv and environ.
#include "platform/environment.h"

#include <cstdlib>

extern char** environ;

namespace tarvo::platform {
namespace {

bool ValidName(std::string_view name) {
  return !name.empty() && name.find_first_of(std::string_view("=\0", 2)) == std::string_view::npos;
}

}  // namespace

std::optional<std::string> GetEnvironmentVariable(std::string_view name) {
  if (!ValidName(name)) return std::nullopt;
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool SetEnvironmentVariable(std::string_view name, std::string_view value) {
  if (!ValidName(name) || value.find('\0') != std::string_view::npos) return false;
  return setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
}

bool UnsetEnvironmentVariable(std::string_view name) {
  if (!ValidName(name)) return false;
  return unsetenv(std::string(name).c_str()) == 0;
}

std::vector<std::string> EnvironmentList() {
  std::vector<std::string> list;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    list.emplace_back(*entry);
  return list;
}

}  // namespace tarvo::platform
