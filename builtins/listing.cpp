// Listing files and trees for fileList and the folder routines.
#include "builtins/listing.h"

#include <exception>

#include "builtins/paths.h"
#include "engine/executor/pshelpers.h"
#include "platform/folders.h"

namespace tarvo::builtins {

namespace {

constexpr std::string_view kAllFiles = "*.*";

// Strips control characters as well as blanks. The cast to unsigned char keeps bytes from 0x80 up,
// as in UTF-8 names, from comparing as negative and being stripped. The returned view still points
// into the caller's text.
std::string_view TrimControls(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
    s.remove_suffix(1);
  return s;
}

}  // namespace

bool FilterMatches(std::string_view filter, std::string_view name) {
  if (filter == kAllFiles) return true;
  const std::string ext = executor::FastUppercase(ExtractFileExt(TrimControls(name)));
  return !ext.empty() && executor::FastUppercase(filter).find(ext) != std::string::npos;
}

bool ListFiles(std::string_view dir, TNameList& list, std::string_view filter, bool recurse) {
  try {
    const std::string folder = Backslash(dir);
    for (const platform::TFolderEntry& e : platform::ReadFolder(NativePath(folder))) {
      if (!e.IsFolder) {
        if (FilterMatches(filter, e.Name)) list.Add(folder + e.Name);
      } else if (recurse) {
        // The folder is passed without a delimiter, as the next level adds it through Backslash.
        ListFiles(folder + e.Name, list, filter, recurse);
      }
    }
    return true;
  } catch (const std::exception&) {
    list.Clear();
    return false;
  }
}

// There is no try block here: an unreadable [dir] raises to the caller, while errors further down
// are handled inside ListFiles.
bool ListTree(std::string_view dir, TNameList& list) {
  const std::string folder = Backslash(dir);
  for (const platform::TFolderEntry& e : platform::ReadFolder(NativePath(folder))) {
    if (!e.IsFolder) {
      list.Add(folder + e.Name);
    } else {
      // The folder goes in ahead of its files, so a caller working in order can create it before
      // copying into it.
      list.Add(folder + e.Name + kPathDelim);
      ListFiles(folder + e.Name, list, kAllFiles, true);
    }
  }
  return true;
}

}  // namespace tarvo::builtins
