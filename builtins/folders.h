// The folder routines: create, force, remove, and the tree routines dirCopy, dirSync and
// dirMaster built on ListTree.
#pragma once
#include <span>
#include <string_view>

#include "builtins/builtin.h"

namespace tarvo::builtins {

std::span<const TBuiltinRoutine> FolderRoutines();

// Creates [dir] and every missing folder above it; true when it exists afterwards. An empty
// name raises "Cannot create empty directory".
bool ForceFolders(std::string_view dir);

// The tree routines do nothing for an empty folder name: an empty name would stand for the
// current folder, and the replacement of one tree's names by the other's would go astray.

// Copies the tree [source] into [dest], replacing files there; failed copies are logged.
void DirCopy(std::string_view source, std::string_view dest);
// Leaves the newer copy of every file in both trees.
void DirSync(std::string_view source, std::string_view dest);
// Makes [submissive] follow [master]: files missing from the master go, newer files of the
// submissive tree are copied back into the master.
void DirMaster(std::string_view master, std::string_view submissive);

}  // namespace tarvo::builtins
