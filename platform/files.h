// Whole-file reading, existence checks, path expansion and the current directory.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo::platform {

// True when a regular file (or a link to one) exists at [path].
bool IsRegularFile(const std::string& path);
// True when anything (file, folder, device) exists at [path]; links are followed.
bool PathExists(const std::string& path);

// The line break of the text files the library writes (string lists, logs, debug output, INI
// files): LF, so that a generated shell script runs. Reading takes LF, CR LF and CR alike.
inline constexpr std::string_view kLineBreak = "\n";

// The whole content of [path], byte for byte. Raises std::system_error
// when the file cannot be opened or read, std::bad_alloc when it holds more
// than [maxBytes] (a device such as /dev/zero holds no end).
std::string ReadWholeFile(const std::string& path, uint64_t maxBytes = UINT64_MAX);
// [name] made absolute against the current directory, without resolving links.
std::string AbsolutePath(const std::string& name);
// The short (8.3) form of the name of the file or folder at [path]; empty when nothing exists
// there. A system without short names (Linux) gives [path] itself.
std::string ShortPathName(const std::string& path);
// False (and no change) when [folder] cannot become the current directory.
bool SetCurrentFolder(const std::string& folder);

}  // namespace tarvo::platform
