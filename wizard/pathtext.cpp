// Splitting and changing path texts without touching the file system.
#include "wizard/pathtext.h"

namespace tarvo::wizard {
namespace {

// Splits a path at one index, the position just after its last delimiter, so that folder part and
// file name join back to the whole path without loss.
size_t FileNameStart(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsPathDelimiter(path[i - 1])) return i;
  return 0;
}

}  // namespace

bool IsPathDelimiter(char c) {
  return c == '\\' || c == '/';
}

std::string ExtractFileName(std::string_view path) {
  return std::string(path.substr(FileNameStart(path)));
}

std::string ExtractFilePath(std::string_view path) {
  return std::string(path.substr(0, FileNameStart(path)));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
  const size_t nameStart = FileNameStart(path);
  const size_t dot = path.rfind('.');
  // A dot before the name belongs to a folder: in "a.b/c" the dot is at 1 and the name starts at
  // 4, so the extension is appended.
  const size_t stemEnd = (dot != std::string_view::npos && dot >= nameStart) ? dot : path.size();
  return std::string(path.substr(0, stemEnd)) + std::string(extension);
}

}  // namespace tarvo::wizard
