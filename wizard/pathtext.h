// Path texts as the settings hold them: Windows paths with "\" as well as paths of this system.
#pragma once

#include <string>
#include <string_view>

namespace tarvo::wizard {

// Both "\" and "/" end a folder name, because settings files travel between systems and the
// generated scripts name Windows programs.
bool IsPathDelimiter(char c);

// The text after the last path delimiter.
std::string ExtractFileName(std::string_view path);
// The text up to and including the last path delimiter; empty when there is none.
std::string ExtractFilePath(std::string_view path);
// [path] with the extension of its file-name part (from its last ".") replaced by [extension],
// which carries its own "."; a name without extension gets [extension] appended.
std::string ChangeFileExt(std::string_view path, std::string_view extension);

}  // namespace tarvo::wizard
