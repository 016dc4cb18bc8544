// The file routines over the platform's file operations.
#include "builtins/files.h"

#include "builtins/boolparams.h"
#include "builtins/datetimetext.h"
#include "builtins/debugroutines.h"
#include "builtins/listing.h"
#include "builtins/listparams.h"
#include "platform/filecopy.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/replacefile.h"
#include "support/linefile.h"
#include "support/versioninfo.h"

namespace tarvo::builtins {

namespace {

using executor::TPSExec;
using executor::TPSValueRef;

// Puts the file routines of scripts on top of the platform's file functions. The wrappers read
// parameters by position and pass them to the text-level functions further down, to the listing
// code or straight to the platform. The text-level functions call NativePath themselves, so their
// callers hand over names as the script wrote them. Failures travel two ways: copying, renaming
// and listing answer False, while FileLog raises an exception that its wrapper lets through.
bool FileExistsCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  WriteResultBool(result, FileExistsText(TextParam(params, 0)));
  return true;
}

bool FileCopyCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  WriteResultBool(result,
                  FileCopy(TextParam(params, 0), TextParam(params, 1), BoolParam(params, 2)));
  return true;
}

// Catches nothing: the EInOutError of FileLog has to leave this call to stop the script.
bool FileLogCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  FileLog(TextParam(params, 0), TextParam(params, 1));
  return true;
}

// A listing straight into a script's string list.
class TStringListNames : public TNameList {
 public:
  // Keeps a reference only, so the list must outlive this object; FileListCall uses it within a
  // single call.
  explicit TStringListNames(classlib::TStringList& list) : FList(list) {}
  void Add(const std::string& name) override { FList.Add(name); }
  // Empties the script's whole list, including names it held before the listing began.
  void Clear() override { FList.Clear(); }

 private:
  classlib::TStringList& FList;
};

bool FileListCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  // The list is parameter 2 and Recurse parameter 3, so the arguments of ListFiles below are not
  // in the order of the script's declaration.
  classlib::TStringList& list = RequiredList(params, 2);
  TStringListNames names(list);
  list.BeginUpdate();
  const bool listed =
      ListFiles(TextParam(params, 0), names, TextParam(params, 1), BoolParam(params, 3));
  list.EndUpdate();
  WriteResultBool(result, listed);
  return true;
}

bool FileRenameCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  // Whether NewName exists is left to MoveNoReplace. A separate test here would leave a gap in
  // which another process could create the file.
  WriteResultBool(result, platform::MoveNoReplace(NativePath(TextParam(params, 0)),
                                                  NativePath(TextParam(params, 1))));
  return true;
}

// PathTest and TextCall fit a plain function straight into the table, so fileDelete and
// fileEXEVersion need no wrapper above.
constexpr TBuiltinRoutine kRoutines[] = {
    {"FileExistsUTF8", "function FileExistsUTF8(const Filename : String) : Boolean;",
     FileExistsCall, "The same as fileExists: True when a file (not a folder) exists at Filename."},
    {"fileExists", "function fileExists(const filename : String) : Boolean;", FileExistsCall,
     "True when a file exists at filename; False for a folder, an empty name and a name that does "
     "not exist."},
    {"fileCopy",
     "function fileCopy(const SrcFilename, DestFilename: string; PreserveTime: boolean): "
     "boolean;",
     FileCopyCall,
     "Copies the file SrcFilename to DestFilename, replacing it; with PreserveTime the copy gets "
     "the source's modification time. Returns False when the source cannot be read (after three "
     "tries 10 ms apart) or the destination cannot be written; the destination's folder must "
     "exist."},
    {"fileLog", "procedure fileLog(const Filename, Entry: string);", FileLogCall,
     "Appends a line to the text file Filename, creating it when missing: the current local date "
     "and time (as DateTimeToStr gives them), ' - ' and Entry. A file that cannot be written stops "
     "the script with a run-time error."},
    {"fileDelete", "function fileDelete(const Filename: string) : boolean;",
     PathTest<platform::DeleteFile>,
     "Deletes the file Filename; True on success, False when it does not exist or cannot be "
     "deleted."},
    {"fileRename", "function fileRename(const OldName, NewName: string) : boolean;", FileRenameCall,
     "Renames or moves the file or folder OldName to NewName; False when that fails, also when "
     "NewName exists already (it is never replaced)."},
    {"fileList",
     "function fileList(FDirectory, Filter: string; var lst : TStringList; const Recurse : "
     "Boolean): boolean;",
     FileListCall,
     "Appends to lst the files in FDirectory whose extension appears in Filter ('*.pas;*.pp'), or "
     "all files for the filter '*.*', each as FDirectory with a delimiter and the name; with "
     "Recurse the files of all subfolders too. Folders themselves and hidden files are not listed, "
     "and lst is not emptied first. lst must have been created (listCreate). False, with lst "
     "emptied, when listing fails."},
    {"fileEXEVersion", "function fileEXEVersion(Const EXEFilename : String) : String;",
     TextCall<FileExeVersion>,
     "The file version of the Windows executable EXEFilename as 'major.minor.release.build', read "
     "from its version resource; '0.0.0.0' when the file has none or cannot be read. Linux "
     "programs carry no version resource, so for them the result is '0.0.0.0'."},
};

}  // namespace

std::span<const TBuiltinRoutine> FileRoutines() {
  return kRoutines;
}

bool FileExistsText(std::string_view fileName) {
  // An empty name is answered here and does not reach NativePath. A folder gives false as well,
  // since only regular files count.
  return !fileName.empty() && platform::IsRegularFile(NativePath(fileName));
}

bool FileCopy(std::string_view source, std::string_view dest, bool preserveTime) {
  return platform::CopyFileReplacing(NativePath(source), NativePath(dest), preserveTime);
}

// Keeping the time matters to the folder synchronisation, which copies the newer file over the
// older. A copy stamped with the current time would look newer than its source and be copied back
// on the next run.
bool CopyOne(std::string_view source, std::string_view dest) {
  return FileCopy(source, dest, true);
}

void FileLog(std::string_view fileName, std::string_view entry) {
  const std::string path = NativePath(fileName);
  // One write at the end under the file's lock: lines of processes logging at once all arrive,
  // each whole, and the lines already there stay as they are.
  try {
    // The lock comes before the look at the last byte; otherwise another process could append in
    // between and make that answer stale.
    platform::TFileLock log(path);
    const int last = log.LastByte();
    // A negative value means there is no last byte, so no break is needed. After a file ending in
    // "abc" the new entry starts with a break, after one ending in a line break it does not.
    std::string line(last >= 0 && last != '\n' && last != '\r' ? platform::kLineBreak : "");
    line += DateTimeToText(NowDateTime());
    line += " - ";
    line += entry;
    line += platform::kLineBreak;
    log.Append(line);
  } catch (const std::system_error& e) {
    // Callers get one error type, carrying the native path and the system's code. Exceptions of
    // other kinds pass through unchanged.
    throw support::EInOutError(path, e.code());
  }
}

std::string FileExeVersion(std::string_view exeFileName) {
  return support::TVersionInfo(NativePath(exeFileName)).FileVersionText();
}

}  // namespace tarvo::builtins
