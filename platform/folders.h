// Folder enumeration, folder creation and removal, file deletion, moving without replacing, and
// the local two-second file time that folder synchronisation compares.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::platform {

struct TFolderEntry {
  std::string Name;
  bool IsFolder = false;
};

// The visible files and folders directly inside [folder], sorted by name (byte order), so a
// listing is the same on every run. Left out: "." and "..", hidden entries (a name beginning
// with "."), anything that is neither a regular file nor a folder (devices, sockets, pipes),
// and links to folders, whose targets may lead back up the tree. A folder that does not exist
// or cannot be read has no entries.
std::vector<TFolderEntry> ReadFolder(const std::string& folder);

// True when [path] is a folder (or a link to one).
bool IsFolder(const std::string& path);

// Creates one folder; false when it exists or its parent is missing.
bool CreateFolder(const std::string& path);
// Creates [path] and every missing folder above it; true when [path] is a folder afterwards.
bool CreateFolderTree(const std::string& path);
// Removes an empty folder; false otherwise.
bool RemoveFolder(const std::string& path);
// Deletes a file; false for a folder and for a name that does not exist.
bool DeleteFile(const std::string& path);
// Renames or moves a file or folder; false when it fails, also when [newName] exists already.
bool MoveNoReplace(const std::string& oldName, const std::string& newName);

// The file's modification time as local date and time at two-second resolution, as an ordering
// key: a later time gives a larger key, and times within one two-second step give equal keys.
// -1 when no file exists at [path].
int64_t FileDosTime(const std::string& path);

}  // namespace tarvo::platform
