// The file-type filters of the file dialogs, written "Description|*.a;*.b|...", taken apart
// for the dialogs that show them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::platform {

struct TFileFilter {
  std::string Description;            // trimmed; may be empty
  std::vector<std::string> Patterns;  // trimmed, none empty
};

// The description/pattern pairs of [filter]: patterns are separated by ";"; a pair without
// patterns and a trailing description without a pattern part are dropped.
std::vector<TFileFilter> ParseFileFilter(std::string_view filter);

}  // namespace tarvo::platform
