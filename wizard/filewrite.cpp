// Whole-file replacement through the INI engine's replacing writer.
#include "wizard/filewrite.h"

#include <cerrno>

#include "support/bigini.h"

namespace tarvo::wizard {
namespace {

// The writer buffers its output; one generated script or settings file fits easily.
constexpr size_t kWriteBufferSize = 65536;

}  // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  if (path.empty())
    throw support::EInOutError(path, std::make_error_code(std::errc::no_such_file_or_directory));
  support::TReplacingFile file(path, kWriteBufferSize);
  file.Write(bytes);
  file.Commit();
}

}  // namespace tarvo::wizard
