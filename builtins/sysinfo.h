// The machine and user information routines: system folders, user and computer name, the
// temporary folder and temporary file names.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> SysInfoRoutines();

// The per-user folder stored for [dirName], followed by the path delimiter; the delimiter alone
// for a name without a folder.
std::string ReturnSystemDir(std::string_view dirName);
// Empty when the name is longer than kMaxUserName.
std::string UserNameText();
// Empty when the name is longer than kMaxComputerName.
std::string ComputerNameText();
// The temporary folder with a trailing delimiter.
std::string TempPathText();
// Creates the unique "~" file in the temporary folder and returns its name with [extension].
std::string MakeTempFile(std::string_view extension);

inline constexpr size_t kMaxUserName = 20;      // scripts expect the short account names
inline constexpr size_t kMaxComputerName = 15;  // the classic machine-name limit
inline constexpr size_t kMaxPath = 260;         // longer folders do not fit the callers

}  // namespace tarvo::builtins
