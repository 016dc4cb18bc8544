// The file routines: existence, copy, log, delete, rename, listing and executable version.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> FileRoutines();

// True for an existing file, false for a folder or a missing name.
bool FileExistsText(std::string_view fileName);
// Replaces [dest] by a copy of [source] only once the copy is complete; false on any failure.
bool FileCopy(std::string_view source, std::string_view dest, bool preserveTime);
// fileCopy with the time stamp kept: the copy the folder routines make.
bool CopyOne(std::string_view source, std::string_view dest);
// Appends the line "date time - [entry]" to the log [fileName], rewriting it with CR LF line
// ends; the old file stays whole when writing fails. Failures raise support::EInOutError.
void FileLog(std::string_view fileName, std::string_view entry);
// "major.minor.release.build" of the executable's version resource; "0.0.0.0" without one.
std::string FileExeVersion(std::string_view exeFileName);

}  // namespace tarvo::builtins
