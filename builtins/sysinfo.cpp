// Machine and user facts for build scripts, over the platform layer.
#include "builtins/sysinfo.h"

#include "builtins/paths.h"
#include "builtins/textparams.h"
#include "platform/machine.h"
#include "platform/userfolders.h"
#include "platform/username.h"

namespace tarvo::builtins {

namespace {

// The routines fetch a name or folder from the platform layer, adjust it and return it as text,
// which the TextCall adapters in kRoutines pass to the script. LimitedTo replaces a text over its
// limit with an empty one instead of cutting it, so a script never gets half a name or path. Empty
// therefore means no usable value, and MakeTempFile checks for it before it creates a file in the
// folder from TempPathText.
std::string LimitedTo(std::string text, size_t limit) {
  // The limit itself is allowed: with a limit of 20, a text of 20 characters passes and one of 21
  // comes back empty.
  return text.size() > limit ? std::string() : text;
}

std::string WindowsDirectoryText() {
  return LimitedTo(platform::SystemFolder(), kMaxPath);
}

// TextCall picks its overload from the function's signature: one without parameters reads nothing
// from the script, and one taking a string_view receives parameter 0. Changing a signature here
// also changes what the adapter reads.
constexpr TBuiltinRoutine kRoutines[] = {
    {"strReturnSystemDir", "function strReturnSystemDir(const DirName : String) : String; ",
     TextCall<ReturnSystemDir>,
     "The folder that the Windows shell-folder name DirName (any case) stands for, followed by a "
     "path delimiter. On Linux the name maps to an XDG user folder: 'Desktop', 'Personal' "
     "(documents), 'My Music', 'My Pictures', 'My Video', 'Templates' and the downloads GUID come "
     "from user-dirs.dirs, 'AppData' is $XDG_CONFIG_HOME, 'Local AppData' $XDG_DATA_HOME, 'Cache' "
     "$XDG_CACHE_HOME (see docs/paths.md for the full table). An unknown name gives '/' alone."},
    {"strGetWindowsDirectory", "function strGetWindowsDirectory : String;",
     TextCall<WindowsDirectoryText>,
     "The Windows folder. On Linux '/', the root that holds the system's own files."},
    {"strGetUserName", "function strGetUserName : String;", TextCall<UserNameText>,
     "The account name of the user running the script; empty when it is longer than 20 characters "
     "or cannot be read."},
    {"strGetComputerName", "function strGetComputerName : String;", TextCall<ComputerNameText>,
     "The computer's (host) name; empty when it is longer than 15 characters or cannot be read."},
    {"strMakeTempFile", "function strMakeTempFile(const Extension: string): string;",
     TextCall<MakeTempFile>,
     "Creates a new empty file '~XXXX.tmp' in the temporary folder (never reusing an existing "
     "file) and returns its name with the extension replaced by Extension. The '.tmp' file stays; "
     "the returned name itself is not created unless Extension is '.tmp'. Empty when no file could "
     "be created."},
    {"strGetTempPath", "function strGetTempPath: String;", TextCall<TempPathText>,
     "The folder for temporary files, ending with a path delimiter: on Linux $TMPDIR when it is "
     "set and not empty, else '/tmp/'."},
};

}  // namespace

std::span<const TBuiltinRoutine> SysInfoRoutines() {
  return kRoutines;
}

// No length limit applies here. When the platform returns an empty folder, the delimiter alone
// remains, so the result is not empty even for an unknown name.
std::string ReturnSystemDir(std::string_view dirName) {
  return platform::UserFolder(dirName) + kPathDelim;
}

std::string UserNameText() {
  return LimitedTo(platform::UserName(), kMaxUserName);
}

std::string ComputerNameText() {
  return LimitedTo(platform::ComputerName(), kMaxComputerName);
}

std::string TempPathText() {
  // The limit is checked after the delimiter is in place, so the delimiter counts towards the 260
  // characters.
  return LimitedTo(Backslash(platform::TempFolder()), kMaxPath);
}

std::string MakeTempFile(std::string_view extension) {
  const std::string folder = TempPathText();
  // Without a usable folder no file is created, and the empty result tells the script so.
  if (folder.empty()) return {};
  const std::string created = platform::CreateUniqueTempFile(folder);
  // Just the returned name changes; the file on disk keeps the name it was created with. With
  // extension '.log', a created '~1A2B.tmp' is returned as '~1A2B.log'.
  return created.empty() ? std::string() : ChangeFileExt(created, extension);
}

}  // namespace tarvo::builtins
