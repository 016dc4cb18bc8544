// The file-name routines: Backslash, ChangeFileExt and the Extract* family. Both '\' and '/'
// are read as path delimiters; where a delimiter is written it is the platform's own.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> PathRoutines();

#ifdef _WIN32
inline constexpr char kPathDelim = '\\';
#else
inline constexpr char kPathDelim = '/';
#endif

// [path] with a trailing path delimiter; empty stays empty.
std::string Backslash(std::string_view path);
std::string ChangeFileExt(std::string_view fileName, std::string_view ext);
std::string ExtractFilePath(std::string_view fileName);
std::string ExtractFileDir(std::string_view fileName);
std::string ExtractFileName(std::string_view fileName);
std::string ExtractFileExt(std::string_view fileName);
std::string ExtractFileDrive(std::string_view fileName);
// The platform's short form of an existing file's name; empty when the name does not exist.
std::string ExtractShortPathName(std::string_view fileName);

// A script's file name as the file system reads it: '\' taken as the platform delimiter.
std::string NativePath(std::string_view fileName);

}  // namespace tarvo::builtins
