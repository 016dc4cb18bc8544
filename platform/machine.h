// Facts of the machine: its name, the system folder and the folder and files for temporary data.
#pragma once
#include <cstdint>
#include <string>

namespace tarvo::platform {

// The machine's host name; empty when it cannot be read.
std::string ComputerName();

// The full path of the running program.
std::string ExecutablePath();

// The machine's physical memory in bytes; 0 when it cannot be read.
uint64_t PhysicalMemoryBytes();

// The folder that holds the operating system's own settings and files.
std::string SystemFolder();

// The folder for temporary files ($TMPDIR, else /tmp) without a trailing delimiter.
std::string TempFolder();

// Creates a new empty file "~" + up to four hex digits + ".tmp" in [folder] (given with its
// trailing delimiter), never reusing an existing name; its full name, or empty on failure.
std::string CreateUniqueTempFile(const std::string& folder);

}  // namespace tarvo::platform
