// Raw file handles for the stream classes: open with an access and a sharing mode, read,
// write, seek, resize and close.
#pragma once
#include <cstdint>
#include <string>

namespace tarvo::platform {

enum class FileAccess : uint8_t { Read, Write, ReadWrite };

// What other openers of the same file may do meanwhile. Linux knows only advisory whole-file
// locks, so Exclusive and DenyRead take an exclusive lock and DenyWrite a shared one; the
// lock keeps out every opener that asks for a lock of its own, nobody else.
enum class FileShare : uint8_t { Compat, Exclusive, DenyWrite, DenyRead, DenyNone };

enum class SeekOrigin : uint8_t { Beginning, Current, End };

inline constexpr int kInvalidHandle = -1;

// Creates [path] (emptied when it exists) for reading and writing; kInvalidHandle on failure,
// with the reason in LastErrorText.
int CreateFileHandle(const std::string& path, FileShare share);
// Opens an existing [path]; kInvalidHandle on failure, with the reason in LastErrorText.
int OpenFileHandle(const std::string& path, FileAccess access, FileShare share);
void CloseFileHandle(int handle);

// The bytes moved, or -1 on failure.
int64_t ReadFileHandle(int handle, void* buffer, int64_t count);
int64_t WriteFileHandle(int handle, const void* buffer, int64_t count);
// The new position, or -1 on failure.
int64_t SeekFileHandle(int handle, int64_t offset, SeekOrigin origin);
// False when the file cannot take the new size.
bool ResizeFileHandle(int handle, int64_t size);

// The system's text for the last failure of these functions.
std::string LastErrorText();

}  // namespace tarvo::platform
