// The folder routines. tvRun has no window, so the tree routines have no pending window
// messages to process between entries.
#include "builtins/folders.h"

#include <string>

#include "builtins/boolparams.h"
#include "builtins/debugroutines.h"
#include "builtins/files.h"
#include "builtins/listing.h"
#include "platform/folders.h"

namespace tarvo::builtins {

namespace {

using executor::TPSExec;
using executor::TPSValueRef;

// The tree routines create folders as they go; a name that cannot be made shows up as a
// failed copy later, so the result is not needed here.
void ForceQuiet(std::string_view dir) {
  if (!dir.empty()) ForceFolders(dir);
}

bool IsFolderEntry(std::string_view name) {
  return ExtractFileName(name).empty();
}

// The names of a tree and the same names moved from one root to the other.
struct TTreePair {
  std::vector<std::string> From;
  std::vector<std::string> To;
};

TTreePair ListBoth(const std::string& from, const std::string& to) {
  TNameVector names;
  ListTree(from, names);
  TTreePair pair{std::move(names.Items), {}};
  pair.To.reserve(pair.From.size());
  // Every name starts with [from]; only that start is replaced, since the same text may come
  // again further on ("left/only_left/x" must become "right/only_left/x").
  for (const std::string& name : pair.From)
    pair.To.push_back(to + name.substr(from.size()));
  return pair;
}

// The newer of the two files replaces the older; equal two-second times leave both.
void KeepNewer(const std::string& a, const std::string& b) {
  const int64_t timeA = platform::FileDosTime(NativePath(a));
  const int64_t timeB = platform::FileDosTime(NativePath(b));
  if (timeB < timeA)
    CopyOne(a, b);
  else if (timeA < timeB)
    CopyOne(b, a);
}

// The first pass of dirSync and dirMaster: every entry of [source] reaches [dest], and where
// both hold a file the newer one wins.
void SyncInto(const std::string& source, const std::string& dest) {
  ForceQuiet(dest);
  const TTreePair names = ListBoth(source, dest);
  for (size_t i = 0; i < names.From.size(); ++i) {
    const std::string& from = names.From[i];
    const std::string& to = names.To[i];
    if (IsFolderEntry(to)) ForceQuiet(to);
    ForceQuiet(ExtractFilePath(to));
    if (!IsFolderEntry(to) && FileExistsText(to))
      KeepNewer(from, to);
    else
      CopyOne(from, to);
  }
}

bool DirForceCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  WriteResultBool(result, ForceFolders(TextParam(params, 0)));
  return true;
}

template <void (*Fn)(std::string_view, std::string_view)>
bool TreeCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  Fn(TextParam(params, 0), TextParam(params, 1));
  return true;
}

constexpr TBuiltinRoutine kRoutines[] = {
    {"dirCreate", "function dirCreate(Const NewDir : String) : Boolean;",
     PathTest<platform::CreateFolder>,
     "Creates the folder NewDir; False when it exists already or its parent folder is missing."},
    {"dirForce", "function dirForce(Const Dir: string): Boolean;", DirForceCall,
     "Creates the folder Dir with every missing folder above it; True when Dir exists afterwards. "
     "An empty Dir stops the script with the run-time error 'Cannot create empty directory'."},
    {"dirRemove", "function dirRemove(Const Dir : String) : Boolean;",
     PathTest<platform::RemoveFolder>,
     "Removes the folder Dir; False when it is not empty or cannot be removed."},
    {"dirCopy", "procedure dirCopy(Const Source, Destination : String);", TreeCall<DirCopy>,
     "Copies the folder tree Source into Destination, creating Destination when missing and "
     "replacing files there even when they are newer. Files that cannot be copied are noted in the "
     "debug output ('Unable to copy file : ...'); nothing else is reported."},
    {"dirSync", "procedure dirSync(Const Source, Destination : String);", TreeCall<DirSync>,
     "Makes the trees Source and Destination hold the newer copy of every file: a file missing on "
     "one side is copied there, and of two copies the older is replaced by the newer (modification "
     "times compared to two seconds). Failures of single files are ignored."},
    {"dirMaster", "procedure dirMaster(Const Master, Submissive : String);", TreeCall<DirMaster>,
     "Brings the tree Submissive into line with Master: missing and older files are copied from "
     "Master (a file newer in Submissive is copied back), and files and emptied first-level "
     "folders that Master does not have are deleted from Submissive. Failures of single files are "
     "ignored; a missing Master changes nothing."},
};

}  // namespace

std::span<const TBuiltinRoutine> FolderRoutines() {
  return kRoutines;
}

bool ForceFolders(std::string_view dir) {
  if (dir.empty()) throw executor::Exception("Cannot create empty directory");
  return platform::CreateFolderTree(NativePath(dir));
}

void DirCopy(std::string_view source, std::string_view dest) {
  if (source.empty() || dest.empty()) return;
  const std::string from = Backslash(source);
  const std::string to = Backslash(dest);
  ForceQuiet(to);
  const TTreePair names = ListBoth(from, to);
  for (size_t i = 0; i < names.From.size(); ++i) {
    ForceQuiet(ExtractFilePath(names.To[i]));
    if (IsFolderEntry(names.To[i]))
      ForceQuiet(names.To[i]);
    else if (!CopyOne(names.From[i], names.To[i]))
      AppendDebugLog("Unable to copy file : " + names.From[i] + " to " + names.To[i]);
  }
}

void DirSync(std::string_view source, std::string_view dest) {
  if (source.empty() || dest.empty()) return;
  const std::string from = Backslash(source);
  const std::string to = Backslash(dest);
  SyncInto(from, to);
  // Back from the destination: what only it holds reaches the source. A missing folder of the
  // source is not made here, so such a copy fails quietly.
  const TTreePair back = ListBoth(to, from);
  for (size_t i = 0; i < back.From.size(); ++i) {
    const std::string& target = back.To[i];
    if (IsFolderEntry(target))
      ForceQuiet(target);
    else if (!FileExistsText(target) && !ExtractFilePath(target).empty())
      CopyOne(back.From[i], target);
  }
}

void DirMaster(std::string_view master, std::string_view submissive) {
  if (master.empty() || submissive.empty()) return;
  const std::string from = Backslash(master);
  const std::string to = Backslash(submissive);
  // A Master that is not there (a typing error, a drive not mounted) is no order to empty the
  // Submissive tree.
  if (!platform::IsFolder(NativePath(from))) return;
  SyncInto(from, to);
  const TTreePair names = ListBoth(to, from);
  for (size_t i = 0; i < names.From.size(); ++i) {
    const std::string& own = names.From[i];
    if (FileExistsText(names.To[i])) continue;
    if (IsFolderEntry(own)) {
      platform::RemoveFolder(NativePath(own));
      continue;
    }
    platform::DeleteFile(NativePath(own));
    // The submissive root itself stays, even when it ends up empty.
    const std::string folder = ExtractFilePath(own);
    if (folder != to) platform::RemoveFolder(NativePath(folder));
  }
}

}  // namespace tarvo::builtins
