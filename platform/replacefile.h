// Giving a file a new content without losing it or what it is: a regular file is replaced by a
// finished temporary file (written beside it, synced, then renamed over it) only when the
// replacement can be the same file to its users (mode, owner and group kept, no other hard
// link); otherwise the file is written in place. What is not a regular file (a device, a FIFO)
// is never replaced, and opening it never blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvo::platform {

// One replacement under way.
class TFileReplacement {
 public:
  // Opens the way to write [path]'s new content (a symbolic link is followed). [tempPrefix]
  // starts the temporary file's name; the temporary files of processes that are gone, left
  // beside [path] under that prefix, are removed first. [newMode] is the permission of a file
  // that does not exist yet (less the process's mask). Raises std::system_error with the
  // reason: "Permission denied" for a file the user may not write, as a plain write says.
  TFileReplacement(const std::string& path, std::string_view tempPrefix, unsigned newMode);
  // A replacement not committed leaves the old file as it was (in place: as far as written).
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Appends [size] bytes to the new content; raises std::system_error.
  void Write(const void* data, size_t size);
  // True when the file itself is written (its old content is gone from the start).
  bool InPlace() const { return fTempName.empty(); }
  // The file the content goes to, links resolved.
  const std::string& Target() const { return fTarget; }
  // Syncs and closes the new content and, for a temporary file, renames it over the target.
  // Raises std::system_error; the old file is then whole when a temporary file was used.
  void Commit();

 private:
  void OpenInPlace(bool truncate);
  void Discard();

  std::string fTarget;
  std::string fTempName;  // empty when writing in place or once renamed
  intptr_t fFd = -1;      // the system's handle of the file written
};

// The temporary files of processes that are gone, beside [path] under [tempPrefix] followed by
// a process number and '-'; each is removed.
void RemoveDeadTemporaries(const std::string& path, std::string_view tempPrefix);

// An advisory lock on [path] for one read-modify-write (an INI update, a log line), against
// other processes that take it the same way. The file is made when missing; one that is not a
// regular file (a FIFO) is refused without waiting. The lock follows the file by name: when a
// replacement renamed a new file over the locked one meanwhile, the new one is locked instead.
// Raises std::system_error.
class TFileLock {
 public:
  explicit TFileLock(const std::string& path);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // Appends [text] to the locked file in one write.
  void Append(std::string_view text);
  // The file's last byte, -1 for an empty file.
  int LastByte() const;

 private:
  std::string fPath;
  intptr_t fFd = -1;
};

}  // namespace tarvo::platform
