// Reading standard input a line at a time without taking a byte past the line, over the read
// and seek that each system's half of the standard streams gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvo::platform {

// One read of up to [size] bytes into [buffer]; zero or less at the end of input or on an
// error.
using TReadSome = int64_t (*)(char* buffer, size_t size);
// Puts the input's position [offset] bytes from its start.
using TSeekTo = void (*)(int64_t offset);

// Reads the next line into [line] as ReadStandardInputLine describes it. An input that can be
// positioned ([start] >= 0, its position now) is read in chunks and put back to just past
// the line with [seek]; any other is read byte by byte.
bool ReadInputLine(TReadSome read, TSeekTo seek, int64_t start, std::string& line);

// Everything [read] gives until the end.
std::string ReadInputAll(TReadSome read);

}  // namespace tarvo::platform
