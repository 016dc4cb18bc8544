// Fuzzes command-line splitting: any text must split without faults, and since splitting only
// removes quotes, blanks and escaping backslashes, no argument is longer than the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/cmdline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t total = 0;
  for (const std::string& arg : tarvo::platform::SplitCommandLine(text))
    total += arg.size();
  if (total > size) std::abort();
  return 0;
}
