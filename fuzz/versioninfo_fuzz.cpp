// Feeds arbitrary bytes to the version reader as an executable file.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "support/versioninfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  tarvo::support::TVersionInfo info(in);
  info.FileVersionText();
  return 0;
}
