// Writing a whole file so that a failure leaves the old file as it was.
#pragma once

#include <string>
#include <string_view>

namespace tarvo::wizard {

// Replaces the file at [path] with [bytes]; raises support::EInOutError when that fails,
// including for an empty path.
void WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace tarvo::wizard
