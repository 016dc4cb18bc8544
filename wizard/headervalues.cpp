// Formats the header values of a generated script.
#include "wizard/headervalues.h"

#include <array>

namespace tarvo::wizard {
namespace {

// The account name was read into 21 characters including the terminating zero.
constexpr size_t kUserNameBufferChars = 21;
// Room for any locale's date or time text.
constexpr size_t kStampBufferChars = 128;

std::string Format(const char* format, const std::tm& when) {
  std::array<char, kStampBufferChars> buffer{};
  const size_t length = std::strftime(buffer.data(), buffer.size(), format, &when);
  return std::string(buffer.data(), length);
}

}  // namespace

std::string GenerationStamp(const std::tm& when) {
  std::string stamp = Format("%x", when);
  if (when.tm_hour != 0 || when.tm_min != 0 || when.tm_sec != 0) stamp += " " + Format("%X", when);
  return stamp;
}

std::string ScriptUserName(std::string_view accountName) {
  if (accountName.size() >= kUserNameBufferChars) return "";
  return std::string(accountName);
}

}  // namespace tarvo::wizard
