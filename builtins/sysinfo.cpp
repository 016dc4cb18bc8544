// Machine and user facts for build scripts, over the platform layer.
#include "builtins/sysinfo.h"

#include "builtins/paths.h"
#include "builtins/textparams.h"
#include "platform/machine.h"
#include "platform/userfolders.h"
#include "platform/username.h"

namespace tarvo::builtins {

namespace {

// An overlong text becomes empty instead of being cut short, since a truncated path or name would
// denote something else. The limit itself still passes: with 20, a text of 20 chars is kept and
// one of 21 is dropped.
std::string LimitedTo(std::string text, size_t limit) {
  return text.size() > limit ? std::string() : text;
}

std::string WindowsDirectoryText() {
  return LimitedTo(platform::SystemFolder(), kMaxPath);
}

// TextCall's overload follows from the signature of the function named: those without parameters
// ignore the script's arguments, those taking one string_view receive the first.
constexpr TBuiltinRoutine kRoutines[] = {
    {"strReturnSystemDir", "function strReturnSystemDir(const DirName : String) : String; ",
     TextCall<ReturnSystemDir>},
    {"strGetWindowsDirectory", "function strGetWindowsDirectory : String;",
     TextCall<WindowsDirectoryText>},
    {"strGetUserName", "function strGetUserName : String;", TextCall<UserNameText>},
    {"strGetComputerName", "function strGetComputerName : String;", TextCall<ComputerNameText>},
    {"strMakeTempFile", "function strMakeTempFile(const Extension: string): string;",
     TextCall<MakeTempFile>},
    {"strGetTempPath", "function strGetTempPath: String;", TextCall<TempPathText>},
};

}  // namespace

std::span<const TBuiltinRoutine> SysInfoRoutines() {
  return kRoutines;
}

std::string ReturnSystemDir(std::string_view dirName) {
  // Backslash would leave an empty folder empty; the plain append yields the delimiter even then.
  return platform::UserFolder(dirName) + kPathDelim;
}

std::string UserNameText() {
  return LimitedTo(platform::UserName(), kMaxUserName);
}

std::string ComputerNameText() {
  return LimitedTo(platform::ComputerName(), kMaxComputerName);
}

std::string TempPathText() {
  // The delimiter is added before the check and so counts towards the limit: a folder of 260 chars
  // without one grows to 261 and gives an empty result.
  return LimitedTo(Backslash(platform::TempFolder()), kMaxPath);
}

std::string MakeTempFile(std::string_view extension) {
  const std::string folder = TempPathText();
  // An empty path means the folder was empty or too long; stop before any file is created.
  if (folder.empty()) return {};
  const std::string created = platform::CreateUniqueTempFile(folder);
  return created.empty() ? std::string() : ChangeFileExt(created, extension);
}

}  // namespace tarvo::builtins
